#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ElidedLine;
class QLabel;
class QPushButton;

// The settings row of a folder: its title, the folder's path (the home folder shortened to "~",
// shortened in the middle when the room is narrow, in the secondary colour), and "Choose…",
// which asks for another folder with Qt's folder dialog, started at the stored path as it stands.
// The row neither checks nor makes the folder; a stored path that names no folder still shows as
// it is stored, and the dialog is still given it. Main thread.
class FolderRow final : public QWidget {
    Q_OBJECT
public:
    // `title` is shown verbatim (already translated by the page); `path` is absolute.
    FolderRow(const QString& title, const QString& path, QWidget* parent = nullptr);

    const QString& path() const { return path_; }
    // Shows another path (the store changed); tells nobody.
    void setPath(const QString& path);

    // Asks for a folder; a chosen one is shown and told (chosen), a cancelled dialog changes
    // nothing.
    void choose();

    // The path as the row shows it: the home folder itself as "~", a path inside it beginning
    // with "~/", any other path as it is.
    static QString abbreviated(const QString& path, const QString& home);

    // What asks for the folder: given the row and the stored path to start at, the absolute path chosen, or
    // an empty one when the user cancelled. Tests put their own in place of Qt's dialog; an empty
    // function brings the dialog back.
    using Chooser = std::function<QString(QWidget* parent, const QString& start)>;
    static void setChooser(Chooser chooser);

signals:
    // The user chose a folder: its absolute path, to be stored.
    void chosen(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QString path_;
    QLabel* title_ = nullptr;
    ElidedLine* shown_ = nullptr;
    QPushButton* button_ = nullptr;
};
