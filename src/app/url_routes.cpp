/*
 * Turns URL text into calls on the program's controllers, through one of two route tables picked
 * by role. Both tables first catch recording projects given as file URLs, then check the scheme
 * and compare the route word exactly, letter case included. The raw text travels beside the parsed
 * QUrl because QUrl lower-cases schemes and hosts: those two are cut out by hand, while paths and
 * queries come from QUrl. Recorder words go from either table to RecordingRoutes, which may yield
 * no action.
 */
#include "app/url_routes.h"

#include "app/actions.h"
#include "core/capture_library.h"
#include "app/controller_commands.h"
#include "tray/flyouts.h"
#include "tray/menu_bar_hider.h"
#include "app/onboarding_controller.h"
#include "editor/ui/recording_editor_controller.h"
#include "core/capture_link.h"
#include "core/log.h"
#include "platform/platform.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "recorder/recording_library_controller.h"
#include "recorder/recording_prompter_controller.h"
#include "recorder/recording_routes.h"
#include "settings/prefs_store.h"
#include "tray/notification_feed.h"
#include "windows/layout_picker.h"
#include "windows/screens.h"
#include "windows/window_layouts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace UrlRoutes {

namespace {

// The settings window's pages.
const QStringList& settingsPages()
{
    // Letter case counts in the lookup: "winKeys" is a page, "winkeys" is not.
    static const QStringList pages{
        QStringLiteral("home"),      QStringLiteral("keyboard"),  QStringLiteral("winKeys"),
        QStringLiteral("windows"),   QStringLiteral("layouts"),   QStringLiteral("taskbar"),
        QStringLiteral("launcher"),  QStringLiteral("clipboard"), QStringLiteral("capture"),
        QStringLiteral("recording"), QStringLiteral("pointer"),   QStringLiteral("finder"),
        QStringLiteral("about"),
    };
    return pages;
}

// The path without the slashes that end it; "/" stays "/".
QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// A package is a folder, so its path may end in "/".
bool isProject(const QUrl& url)
{
    // Only the name is examined, not the disk. With its slash left on, "/a/b.tavelincapture/"
    // would have an empty file name and so no suffix. The extension matches in any letter case.
    return url.isLocalFile() &&
           QFileInfo(withoutTrailingSlashes(url.path())).suffix().toLower() == projectExtension();
}

// The URL's last path component, a trailing "/" aside; empty without a path.
QString lastComponent(const QUrl& url)
{
    // The path "/keyboard/" is cut to "/keyboard" and then to "keyboard". In a path without a
    // slash lastIndexOf gives -1, so mid(0) keeps it whole: tavelin:settings yields "settings".
    const QString path = withoutTrailingSlashes(url.path());
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The scheme as written (QUrl lower-cases it); empty without one.
QString writtenScheme(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon > 0 ? text.left(colon) : QString();
}

// The screen of the built-in display, when the query asks for it with "on=builtin".
std::optional<int> builtInScreen(const QUrl& url)
{
    const QUrlQuery query(url);
    const QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    // The first "on" item decides: "on=other&on=builtin" counts as not asked for.
    const auto on = std::find_if(items.begin(), items.end(), [](const auto& item) {
        return item.first == QLatin1String("on");
    });
    if (on == items.end() || on->second != QLatin1String("builtin"))
        return std::nullopt;
    Screens& screens = Screens::shared();
    const QList<ScreenInfo> list = screens.list();
    // A screen without a number is judged by the main display's. The result is a position in this
    // list, not a display number.
    for (int index = 0; index < list.size(); ++index) {
        const std::optional<quint32> number = list[index].number;
        const quint32 display = number ? *number : screens.mainDisplay();
        if (screens.isBuiltIn(display))
            return index;
    }
    return std::nullopt;
}

void logUnknown(const QString& text)
{
    Log::info(QStringLiteral("Unknown URL ") + text);
}

void logHandled(const QString& text)
{
    Log::info(QStringLiteral("URL: ") + text);
}

// Whether the recorder knew the command.
bool performRecordRoute(const QString& text, AppRole::Value role)
{
    const QStringList following = followingComponents(text);
    const std::optional<QString> next =
        following.isEmpty() ? std::nullopt : std::optional(following.first());
    const std::optional<Action> action = RecordingRoutes::action(routeWord(text), next);
    if (action)
        Actions::perform(*action, role);
    return action.has_value();
}

void handleInShell(const QString& text)
{
    const QUrl url(text);
    // Must come before the scheme check, which would turn a "file" URL away. Without a
    // CaptureLink::appURL() the project is dropped and not logged.
    if (isProject(url)) {
        if (CaptureLink::appURL()) {
            logHandled(text);
            platform::Platform::current().workspace().launchApplication(
                platform::Suite::captureIdentifier(), {url.toLocalFile()});
        }
        return;
    }
    // A foreign scheme ends here silently, while an unknown word under a known scheme is logged
    // below.
    const QString scheme = writtenScheme(text);
    if (scheme != QLatin1String("tavelin") && scheme != QLatin1String("ostrevin"))
        return;

    const QString word = routeWord(text);
    const QString sub = lastComponent(url);
    ControllerCommands& controller = ControllerCommands::shared();
    // Known routes are logged; an unknown recorder command passes silently.
    bool handled = true;
    // Asks for the opposite of the stored mode; "on" and "off" name a fixed one, so repeating them
    // asks for the same mode again.
    if (word == QLatin1String("toggle")) {
        controller.setWindowsMode(!PrefsStore::shared().config().pcMode, true);
    } else if (word == QLatin1String("on") || word == QLatin1String("off")) {
        controller.setWindowsMode(word == QLatin1String("on"), true);
    } else if (word == QLatin1String("settings")) {
        // A sub that is no known page, an empty one included, becomes nullopt instead of being
        // passed on.
        controller.showSettings(settingsPages().contains(sub) ? std::optional(sub) : std::nullopt);
    } else if (word == QLatin1String("welcome")) {
        OnboardingController::shared().show();
    } else if (word == QLatin1String("screenshot")) {
        Actions::perform(Action::screenshotRegion, AppRole::shell);
    } else if (word == QLatin1String("fullscreen")) {
        Actions::perform(Action::screenshotFullScreen, AppRole::shell);
    } else if (word == QLatin1String("record") || word == QLatin1String("recorder")) {
        handled = performRecordRoute(text, AppRole::shell);
    } else if (word == QLatin1String("clipboard")) {
        Actions::perform(Action::clipboardHistory, AppRole::shell);
    } else if (word == QLatin1String("desktop")) {
        Actions::perform(Action::showDesktop, AppRole::shell);
    } else if (word == QLatin1String("launcher") || word == QLatin1String("start")) {
        Actions::perform(Action::launcherToggle, AppRole::shell);
    } else if (word == QLatin1String("history")) {
        CaptureLibrary::shared().show();
    } else if (word == QLatin1String("menubar")) {
        MenuBarHider::shared().setExpanded(!MenuBarHider::shared().expanded());
    } else if (word == QLatin1String("notifications")) {
        // Only the exact words clear or open; any other sub, or none, shows the demo.
        if (sub == QLatin1String("clear"))
            NotificationFeed::shared().clearAll();
        else if (sub == QLatin1String("open"))
            Flyouts::shared().toggle(FlyoutKind::calendar, std::nullopt);
        else
            NotificationFeed::shared().showDemo(QDateTime::currentDateTime());
    } else if (word == QLatin1String("quicksettings")) {
        // The screen stays nullopt unless the query holds on=builtin and a built-in display is
        // listed.
        Flyouts::shared().toggle(FlyoutKind::quickSettings, builtInScreen(url));
    } else if (word == QLatin1String("layouts")) {
        // As with notifications, a missing or unlisted sub takes the last branch, here the picker.
        if (sub == QLatin1String("save"))
            WindowLayouts::shared().saveAll();
        else if (sub == QLatin1String("restore"))
            WindowLayouts::shared().restoreAll(false);
        else if (sub == QLatin1String("cycle"))
            WindowLayouts::shared().cycle();
        else
            LayoutPicker::shared().toggle();
    } else {
        // Clearing handled keeps the URL from being logged a second time as a handled one.
        logUnknown(text);
        handled = false;
    }
    if (handled)
        logHandled(text);
}

void handleInCapture(const QString& text)
{
    // Set before any check, so a URL that is ignored further down still marks the program as
    // opened by a link.
    ControllerCommands::shared().setOpenedByLink(true);
    const QUrl url(text);
    if (isProject(url)) {
        logHandled(text);
        RecordingEditorController::shared().open(url, false);
        return;
    }
    const QString scheme = writtenScheme(text);
    // "ostrevin" is accepted by the shell's table only.
    if (scheme != QLatin1String("tavelin-capture") && scheme != QLatin1String("tavelin"))
        return;

    const QString word = routeWord(text);
    bool handled = true;
    if (word == QLatin1String("record") || word == QLatin1String("recorder")) {
        handled = performRecordRoute(text, AppRole::capture);
    } else if (word == QLatin1String("prompter")) {
        RecordingPrompterController& prompter = RecordingPrompterController::shared();
        if (prompter.isVisible())
            prompter.hide();
        else
            prompter.show();
    } else if (word == QLatin1String("library")) {
        RecordingLibraryController::shared().show(std::nullopt);
    } else if (word == QLatin1String("settings")) {
        // What follows the word is not read here: the recording page opens in every case.
        ControllerCommands::shared().showSettings(QStringLiteral("recording"));
    } else {
        logUnknown(text);
        handled = false;
    }
    if (handled)
        logHandled(text);
}

// The authority of "scheme://authority/..." as written, or nothing without "//".
std::optional<QString> writtenAuthority(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || text.mid(colon + 1, 2) != QLatin1String("//"))
        return std::nullopt;
    const qsizetype start = colon + 3;
    qsizetype end = start;
    while (end < text.size() && text[end] != QLatin1Char('/') && text[end] != QLatin1Char('?') &&
           text[end] != QLatin1Char('#'))
        ++end;
    QString authority = text.mid(start, end - start);
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    const qsizetype port = authority.lastIndexOf(QLatin1Char(':'));
    // The last colon of a bare IPv6 host such as "[::1]" belongs to the address, not to a port;
    // "[::1]:80" does not end in "]" and is cut to "[::1]".
    if (port >= 0 && !authority.endsWith(QLatin1Char(']')))
        authority.truncate(port);
    // Decoding comes last, so an escaped "%40" or "%3A" in the host is not taken for a delimiter.
    return QUrl::fromPercentEncoding(authority.toUtf8());
}

} // namespace

QString projectExtension()
{
    return QStringLiteral("tavelincapture");
}

void handle(const QString& url)
{
    handle(url, AppRole::current());
}

void handle(const QString& url, AppRole::Value role)
{
    // Every role other than capture uses the shell's table.
    if (role == AppRole::capture)
        handleInCapture(url);
    else
        handleInShell(url);
}

QString routeWord(const QString& url)
{
    // QUrl lower-cases hosts; route words keep the letter case they were written in.
    const std::optional<QString> authority = writtenAuthority(url);
    if (authority && !authority->isEmpty())
        return *authority;
    return QUrl(url).path();
}

QStringList followingComponents(const QString& url)
{
    const std::optional<QString> authority = writtenAuthority(url);
    // Without a host the whole path is already the route word, so none of it is returned here as
    // well.
    if (!authority || authority->isEmpty())
        return {};
    // Empty parts are skipped: "/stop//now/" gives "stop" and "now".
    return QUrl(url).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace UrlRoutes
