#include "settingsui/settings_view.h"

#include "settingsui/diagnostic_report_button.h"
#include "settingsui/settings_navigator.h"
#include "core/system_words.h"
#include "input/event_tap.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>

QString SettingsView::title(int paneIndex)
{
    switch (SettingsPanes::all()[static_cast<std::size_t>(paneIndex)]) {
    case SettingsPane::home:
        return tr("Home");
    case SettingsPane::keyboard:
        return tr("Keyboard");
    case SettingsPane::winKeys:
        return tr("Windows Keys");
    case SettingsPane::windows:
        return tr("Windows");
    case SettingsPane::layouts:
        return tr("Layouts");
    case SettingsPane::taskbar:
        return tr("Taskbar");
    case SettingsPane::launcher:
        return tr("Start Menu");
    case SettingsPane::clipboard:
        return tr("Clipboard");
    case SettingsPane::capture:
        return tr("Screenshots");
    case SettingsPane::recording:
        return tr("Recording");
    case SettingsPane::pointer:
        return tr("Mouse");
    case SettingsPane::finder:
        return SystemWords::onMac() ? tr("Finder") : tr("File Manager");
    case SettingsPane::about:
        return tr("About");
    }
    return {};
}

QStringList SettingsView::unavailableLines()
{
    QStringList lines;
    for (const HotKey& shortcut : EventTap::unavailableShortcuts())
        lines << tr("%1: not available (another program uses this shortcut)").arg(shortcut.label());
    return lines;
}

SettingsView::SettingsView(SettingsNavigator& navigator, std::function<QString()> makeReport,
                           QWidget* parent)
    : QWidget(parent), navigator_(navigator), list_(new QListWidget(this)),
      heading_(new QLabel(this))
{
    const auto panes = SettingsPanes::all();
    for (std::size_t i = 0; i < panes.size(); ++i)
        list_->addItem(title(static_cast<int>(i)));
    list_->setFixedWidth(200);
    QFont headingFont = heading_->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    headingFont.setBold(true);
    heading_->setFont(headingFont);

    report_ = new DiagnosticReportButton(std::move(makeReport), this);
    unavailable_ = new QLabel(this);
    unavailable_->setObjectName(QStringLiteral("unavailableShortcuts"));
    unavailable_->setWordWrap(true);
    auto* page = new QVBoxLayout;
    page->addWidget(heading_);
    page->addWidget(report_, 0, Qt::AlignLeft);
    page->addWidget(unavailable_);
    page->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(page, 1);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            navigator_.setSection(SettingsPanes::all()[static_cast<std::size_t>(row)]);
    });
    connect(&navigator_, &SettingsNavigator::sectionChanged, this, &SettingsView::showSection);
    showSection();
}

void SettingsView::showSection()
{
    const int row = static_cast<int>(navigator_.section());
    if (list_->currentRow() != row)
        list_->setCurrentRow(row);
    heading_->setText(title(row));
    report_->setVisible(navigator_.section() == SettingsPane::home);
    // Read again each time: the grabs follow the settings.
    const bool listsShortcuts = navigator_.section() == SettingsPane::keyboard ||
                                navigator_.section() == SettingsPane::winKeys;
    const QStringList lines = listsShortcuts ? unavailableLines() : QStringList();
    unavailable_->setText(lines.join(QLatin1Char('\n')));
    unavailable_->setVisible(!lines.isEmpty());
}
