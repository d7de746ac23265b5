/*
 * Matches a typed text against a fixed table of settings panes and makes a row for each match. The
 * table is built with the system's panes first and the suite's own window last; the search keeps
 * one copy of it and starts at that last entry when the system's panes are not wanted. The order
 * of the table is therefore both the order of the rows and what this shortcut relies on.
 */
#include "startmenu/settings_index.h"

namespace {

QString systemPane(const char* pane)
{
    return QStringLiteral("x-apple.systempreferences:") + QLatin1String(pane);
}

} // namespace

QList<SettingsIndex::Entry> SettingsIndex::entries()
{
    // Twenty-one entries. The suite's own has to stay last, since search() reaches it by its
    // place; a new system pane goes above it.
    return {
        {QStringLiteral("Wi-Fi"), tr("network internet wifi"),
         systemPane("com.apple.wifi-settings-extension")},
        {QStringLiteral("Bluetooth"), tr("bluetooth headphones mouse"),
         systemPane("com.apple.BluetoothSettings")},
        {tr("Network"), tr("network ethernet vpn"),
         systemPane("com.apple.Network-Settings.extension")},
        {tr("Sound"), tr("sound volume audio speaker microphone"),
         systemPane("com.apple.Sound-Settings.extension")},
        {tr("Displays"), tr("display monitor resolution brightness"),
         systemPane("com.apple.Displays-Settings.extension")},
        {tr("Wallpaper"), tr("wallpaper background"),
         systemPane("com.apple.Wallpaper-Settings.extension")},
        {tr("Keyboard"), tr("keyboard shortcuts"),
         systemPane("com.apple.Keyboard-Settings.extension")},
        {tr("Mouse"), tr("mouse speed"), systemPane("com.apple.Mouse-Settings.extension")},
        {QStringLiteral("Trackpad"), tr("trackpad touchpad"),
         systemPane("com.apple.Trackpad-Settings.extension")},
        {tr("Printers"), tr("printer scanner"),
         systemPane("com.apple.Print-Scan-Settings.extension")},
        {tr("Battery"), tr("battery energy power"),
         systemPane("com.apple.Battery-Settings.extension")},
        {tr("Privacy & Security"), tr("privacy security permissions"),
         systemPane("com.apple.settings.PrivacySecurity.extension")},
        {QStringLiteral("Notifications"), tr("notifications alerts"),
         systemPane("com.apple.Notifications-Settings.extension")},
        {tr("Focus"), tr("focus do not disturb"), systemPane("com.apple.Focus-Settings.extension")},
        {tr("General"), tr("general software update"),
         systemPane("com.apple.Software-Update-Settings.extension")},
        {tr("Storage"), tr("storage disk space"), systemPane("com.apple.settings.Storage")},
        {tr("Users"), tr("users accounts"),
         systemPane("com.apple.Users-Groups-Settings.extension")},
        {tr("Login Items"), tr("login items startup"),
         systemPane("com.apple.LoginItems-Settings.extension")},
        {tr("Date & Time"), tr("date time clock"),
         systemPane("com.apple.Date-Time-Settings.extension")},
        {tr("Appearance"), tr("appearance dark light theme"),
         systemPane("com.apple.Appearance-Settings.extension")},
        {tr("Tavelin Settings"), tr("tavelin ostrevin windows taskbar alt tab"),
         QStringLiteral("tavelin://settings")},
    };
}

// The text is matched as one piece, not word by word: with the English texts, "sound volume" finds
// Sound and "volume sound" finds nothing. "mouse" gives Bluetooth, by its keywords, before Mouse.
// An empty text would match each entry.
QList<LaunchItem> SettingsIndex::search(const QString& text, bool systemPanes)
{
    const QString query = text.toLower();
    QList<LaunchItem> rows;
    // Built on the first search and kept: the translation is loaded before.
    static const QList<Entry> table = entries();
    // Without the system's panes the loop starts at 21 - 1 = 20 and looks at the suite's entry
    // alone.
    for (qsizetype i = systemPanes ? 0 : table.size() - 1; i < table.size(); ++i) {
        const Entry& entry = table[i];
        if (entry.title.toLower().contains(query) || entry.keywords.toLower().contains(query))
            rows << LaunchItem::settingsPane(entry.title, entry.address);
    }
    return rows;
}
