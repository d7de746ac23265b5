/*
 * Shows a folder's path and lets the user replace it. The path changes through setPath() or
 * choose(), both of which redraw the row, but only choose() emits a signal, so a page can feed
 * stored values in without hearing them back.
 */
#include "settingsui/folder_row.h"

#include "brand/elided_line.h"
#include "brand/tavelin_colors.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// One chooser serves all rows of the process. It is returned by reference so that setChooser() can
// replace it.
FolderRow::Chooser& chooser()
{
    static FolderRow::Chooser installed;
    return installed;
}

QString askForFolder(QWidget* parent, const QString& start)
{
    if (const FolderRow::Chooser& installed = chooser())
        return installed(parent, start);
    return QFileDialog::getExistingDirectory(parent, QString(), start,
                                             QFileDialog::ShowDirsOnly);
}

} // namespace

FolderRow::FolderRow(const QString& title, const QString& path, QWidget* parent)
    : QWidget(parent), path_(path), title_(new QLabel(title, this)),
      shown_(new ElidedLine(Qt::ElideMiddle, this)), button_(new QPushButton(tr("Choose…"), this))
{
    title_->setTextFormat(Qt::PlainText);
    shown_->setObjectName(QStringLiteral("path"));
    button_->setObjectName(QStringLiteral("choose"));
    // In a dialog Qt makes push buttons auto-default, and Enter could then open the folder dialog.
    button_->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addStretch(1);
    layout->addWidget(shown_);
    layout->addWidget(button_);

    connect(button_, &QPushButton::clicked, this, &FolderRow::choose);
    refresh();
}

void FolderRow::setPath(const QString& path)
{
    if (path_ == path)
        return;
    path_ = path;
    refresh();
}

void FolderRow::choose()
{
    const QString picked = askForFolder(this, path_);
    if (picked.isEmpty())
        return;
    // Stores one plain spelling: "/data/a/../b/" becomes "/data/b".
    path_ = QDir::cleanPath(QFileInfo(picked).absoluteFilePath());
    refresh();
    emit chosen(path_);
}

QString FolderRow::abbreviated(const QString& path, const QString& home)
{
    const QString root = QDir::cleanPath(home);
    // A home at the root of the file system would make every path "~/...".
    if (root.isEmpty() || root == QLatin1String("/"))
        return path;
    if (path == root || path == root + QLatin1Char('/'))
        return QStringLiteral("~");
    // The slash is part of the test. With the home "/home/u", "/home/u/Docs" becomes "~/Docs",
    // while "/home/u2/Docs" stays whole.
    if (path.startsWith(root + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(root.size());
    return path;
}

void FolderRow::setChooser(Chooser installed)
{
    chooser() = std::move(installed);
}

void FolderRow::changeEvent(QEvent* event)
{
    // refresh() derives the path's colour from the palette, so a new palette needs it run again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void FolderRow::refresh()
{
    shown_->setText(abbreviated(path_, QDir::homePath()));
    shown_->setColor(TavelinColors::secondary(palette()));
    // The path is the row's whole message: no tip repeats it.
    shown_->setToolTip(QString());
}
