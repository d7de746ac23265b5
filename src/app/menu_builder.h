#pragma once

#include "core/app_role.h"

#include <QObject>

#include <functional>
#include <map>
#include <optional>

class QAction;
class QMenu;
struct AppPrefs;
struct RecordingPrefs;
enum class RecordingMenuEntry : std::uint8_t;

// Fills the status item's menu afresh each time it opens, so its titles, check marks and
// shortcut labels follow the current settings and state. In the shell it holds the master
// switch, the launcher and clipboard, the screenshot tools, the recorder's commands (run by the
// capture program), timed screenshots, window layouts, desktop icons, menu-bar icons, settings
// and quit; in the capture role only the recorder's commands of its current state. Each item
// runs a function registered under its tag for that opening. Main thread only.
class MenuBuilder final : public QObject {
    Q_OBJECT
public:
    // The spaces between a title and its shortcut label.
    static constexpr int labelSpacing = 3;

    // `settings` gives the settings at the moment the menu opens; none: the shared store's.
    explicit MenuBuilder(AppRole::Value role, std::function<AppPrefs()> settings = {},
                         QObject* parent = nullptr);

    // Makes this the builder of `menu`: it is rebuilt each time it is about to show.
    void attach(QMenu* menu);
    // Empties `menu` and fills it for the current settings and state.
    void menuNeedsUpdate(QMenu* menu);
    // Runs the function registered under the item's tag; nothing when there is none.
    void run(const QAction* item);

    // The functions of the menu as last built, by tag.
    const std::map<int, std::function<void()>>& handlers() const { return handlers_; }
    // The tag of an item of the menu, or none for a separator or the status line.
    static std::optional<int> tag(const QAction* item);
    // Whether the "Settings…" item shows its shortcut: only when the settings shortcut of the
    // Windows-key group reaches the settings through the event tap, and the Alt-Tab switcher
    // does not own it.
    static bool showsSettingsShortcut(const AppPrefs& config);

private:
    void buildShell(QMenu* menu, const AppPrefs& config);
    void buildCapture(QMenu* menu, const AppPrefs& config);
    QAction* addItem(QMenu* menu, const QString& title, std::function<void()> handler,
                     const std::optional<QString>& shortcutLabel = std::nullopt);
    void addRecording(QMenu* menu, RecordingMenuEntry entry, const RecordingPrefs& prefs);
    // "Recent recordings": the newest recordings, the library and the videos folder.
    void addRecents(QMenu* menu, const QString& title, const RecordingPrefs& prefs);

    AppRole::Value role_;
    std::function<AppPrefs()> settings_;
    std::map<int, std::function<void()>> handlers_;
};
