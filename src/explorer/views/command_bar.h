#pragma once

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <cstdint>

class AppSettings;
class BrandSpinner;
class PaneState;
class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class WindowState;

// The window's toolbar: one row of buttons, menus and switches offering the window's commands
// for the active pane of the selected tab. It keeps no state of its own: every control is
// derived again from the window state, the active pane and the settings whenever one of them
// changes, and every control runs a command of those. Nothing moves or hides when the window
// is narrow. Main thread only.
class CommandBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 44;

    // The bar's controls, left to right.
    enum class Control : std::uint8_t {
        newMenu,
        cut,
        copy,
        paste,
        rename,
        trash,
        extract,
        sort,
        view,
        refresh,
        folderSync,
        snapshots,
        diskUsage,
        compareFolders,
        more,
        transfersBar,
        navigationPane,
        dualPane,
        detailsPane,
    };

    // What the controls are derived from, for the active pane of `state`.
    struct Situation {
        bool hasSelection = false;
        bool inArchive = false;
        // A selected item that is an archive file (folders named like archives are not).
        bool archiveSelected = false;
        bool atRecents = false;
        bool extractOffered() const { return inArchive || archiveSelected; }
        static Situation of(const PaneState& pane);
    };

    CommandBar(WindowState& state, AppSettings& settings, QWidget* parent = nullptr);
    ~CommandBar() override;

    QAbstractButton* control(Control control) const;
    // Whether a switch shows as on.
    bool isOn(Control control) const;
    // The extract button's label and help ("Extract", "Extract all").
    QString extractLabel() const;
    QString extractHelp() const;
    // The busy text shown, empty while none shows.
    QString busyText() const;
    bool showsBusy() const;
    // Fills `menu` with the "See more" entries as they are now (the menu of `more` does this
    // whenever it opens).
    void fillMoreMenu(QMenu* menu);

private:
    QToolButton* menuButton(Control id, const QString& symbol, const QString& label);
    QAbstractButton* icon(Control id, const QString& symbol, const QString& help);
    QAbstractButton* toggle(Control id, const QString& symbol, const QString& help);
    QFrame* separator();
    void follow();
    void refresh();
    PaneState& pane() const;

    WindowState& state_;
    AppSettings& settings_;
    QMap<Control, QAbstractButton*> controls_;
    QWidget* extractGroup_ = nullptr;
    QWidget* busy_ = nullptr;
    BrandSpinner* spinner_ = nullptr;
    QLabel* busyText_ = nullptr;
    QList<QMetaObject::Connection> followed_;
};
