/*
 * Checks the capture settings: their JSON form, the one key that may be absent, and the defaults,
 * which depend on the platform, the keyboard layout and the installed language. Those defaults are
 * worked out when a CapturePrefs is built, so the tests arrange the surroundings first and
 * construct the object afterwards. The coding checks are tables of a JSON key and a JSON text,
 * handed to the shared test helpers.
 */
#include "platform/folders.h"
#include "platform/keyboard_tables.h"
#include "platform/linux/xdg_folders.h"
#include "settings/capture_prefs.h"
#include "platform/sim/sim_system_info.h"
#include "settings_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
namespace tables = platform::keyboard_tables;

class CapturePrefsTest : public SettingsTest {};

// A complete entry with its framing. The table of bad values has a similar entry without framing,
// which must be refused.
const char* const look = R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Soft",
                              "framing": {"margin": 24, "corners": 12}}])";

TEST_F(CapturePrefsTest, EveryKeyCodes)
{
    const QJsonObject encoded = encodeJson(CapturePrefs()).toObject();
    // There are 22 keys here but 23 rows in the table below, because an unset defaultLook is left
    // out of the encoding.
    EXPECT_EQ(encoded.size(), 22);
    EXPECT_FALSE(encoded.contains(QStringLiteral("defaultLook")));
    // Decoding checks types, not ranges: a delay of -3, a history limit of 0 and a JPEG level of
    // 1.5 are all expected to pass through unchanged.
    expectEveryKeyRoundTrips<CapturePrefs>({
        {"enabled", "false"},
        {"regionHotKey", R"({"key": 1, "with": ["ctrl", "cmd"], "letter": "s"})"},
        {"printScreenKey", R"({"key": 122, "with": []})"},
        {"wholeScreenKey", R"({"key": 105, "with": ["ctrl"]})"},
        {"singleWindowKey", R"({"key": 105, "with": ["shift"]})"},
        {"repeatRegionKey", R"({"key": 15, "with": ["alt"], "letter": "r"})"},
        {"longCaptureKey", R"({"key": 37, "with": ["cmd"], "letter": "l"})"},
        {"copyAfterCapture", "false"},
        {"editAfterCapture", "false"},
        {"previewAfterCapture", "false"},
        {"autoSave", "true"},
        {"saveFolder", R"("/Volumes/Shots")"},
        {"imageType", R"("jpeg")"},
        {"jpegLevel", "1.5"},
        {"fileNamePattern", R"("{date}")"},
        {"includesPointer", "true"},
        {"delaySeconds", "-3"},
        {"historyLimit", "0"},
        {"copyEditedOnClose", "true"},
        {"revealSavedFile", "true"},
        {"copyTextAfterCapture", "true"},
        {"looks", look},
        {"defaultLook", R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")"},
    });
    expectEveryKeyRequired<CapturePrefs>();
    // Enum names are matched exactly, so "PNG" fails where "png" is valid. A fraction is no whole
    // number of seconds, and a number in quotes is no number.
    expectBadValuesFail<CapturePrefs>({
        {"imageType", R"("PNG")"},
        {"imageType", R"("heic")"},
        {"looks", R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "No framing"}])"},
        {"defaultLook", R"("not a uuid")"},
        {"delaySeconds", "0.5"},
        {"jpegLevel", R"("0.9")"},
    });
}

TEST_F(CapturePrefsTest, DefaultLookMayBeAbsentOrNull)
{
    const QJsonObject encoded = encodeJson(CapturePrefs()).toObject();
    const QJsonObject withNull =
        withValue(encoded, QStringLiteral("defaultLook"), QJsonValue(QJsonValue::Null));
    for (const QJsonObject& object : {encoded, withNull}) {
        const std::optional<CapturePrefs> read = decodeJson<CapturePrefs>(object);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->defaultLook);
    }
}

TEST_F(CapturePrefsTest, Defaults)
{
    const CapturePrefs prefs;
    // Asks the installed platform for the home folder, so the expected path doesn't depend on the
    // account that runs the test.
    const QString home = platform().folders().path(platform::Folder::home);
    EXPECT_EQ(prefs.saveFolder, home + QStringLiteral("/Downloads"));
    EXPECT_TRUE(QDir::isAbsolutePath(prefs.saveFolder));
    EXPECT_EQ(QFileInfo(prefs.saveFolder).fileName(), QStringLiteral("Downloads"));
    EXPECT_EQ(prefs.fileNamePattern, QStringLiteral("Screenshot {date} {time}"));
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(prefs.printScreenKey, (HotKey{105, Mods(), std::nullopt}));
    EXPECT_EQ(prefs.singleWindowKey, (HotKey{105, Mods::alt, std::nullopt}));
    EXPECT_EQ(prefs.imageType, ImageFormat::png);
}

// Off the Mac the screenshots go to "Screenshots" in the user's pictures folder, whatever its
// name; on the Mac to the download folder.
TEST_F(CapturePrefsTest, TheSaveFolderIsScreenshotsInTheDesktopsPicturesFolder)
{
    // Opening a QFile for writing doesn't create missing folders, so the folder has to exist
    // first.
    QDir().mkpath(root() + "/home/.config");
    QFile dirs(root() + "/home/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // The first literal is split after the second accented letter because a hex escape takes in
    // every hex digit that follows, and the "c" of "chargements" is one.
    dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9" "chargements\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
    // Closing flushes the text to disk, so it is complete before the folders are looked up.
    dirs.close();
    QProcessEnvironment environment;
    environment.insert("HOME", root() + "/home");
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    // Only the folder lookup is replaced; the other services are still those of the simulated
    // desktop. That is why setMac() on the desktop also changes what this platform reports.
    services.folders = std::make_shared<platform::XdgFolders>(environment);
    platform::Platform xdg(std::move(services));
    // Declared after xdg and so destroyed before it: the installed platform must not go away while
    // it is still in use.
    platform::ScopedPlatform installed(xdg);
    desktop().systemInfo().setMac(false);
    EXPECT_EQ(CapturePrefs().saveFolder, root() + QStringLiteral("/home/Images/Screenshots"));
    desktop().systemInfo().setMac(true);
    EXPECT_EQ(CapturePrefs().saveFolder, root() + QString::fromUtf8("/home/Téléchargements"));
}

TEST_F(CapturePrefsTest, LetteredDefaultsFollowTheLayout)
{
    // "s" is on key 1 in all three layouts; without a layout the fallback is 1 as well.
    for (const char* layout : {tables::usAnsi, tables::french, tables::german, ""}) {
        // The layout has to be set before the prefs are built, since the key codes are looked up
        // during construction.
        useLayout(QString::fromLatin1(layout));
        const CapturePrefs prefs;
        EXPECT_EQ(prefs.regionHotKey, (HotKey{1, {Mods::shift, Mods::win}, QStringLiteral("s")}))
            << layout;
        EXPECT_EQ(prefs.longCaptureKey.modifiers, (Mods{Mods::ctrl, Mods::shift, Mods::win}));
        EXPECT_EQ(prefs.repeatRegionKey.letter, QStringLiteral("s"));
    }
}

// Texts of the defaults are in the language of the moment they are built.
TEST_F(CapturePrefsTest, DefaultTextsFollowTheInstalledLanguage)
{
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral(":/i18n/tavelin_fr.qm")));
    QCoreApplication::installTranslator(&french);
    // The pattern is fixed at this point, so prefs keeps the French text after the translator is
    // removed.
    const CapturePrefs prefs;
    // installTranslator() changes the whole application. Removing the translator here gives the
    // second CapturePrefs below its English text and keeps French out of later tests.
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(prefs.fileNamePattern, QStringLiteral("Capture d’écran {date} {time}"));
    EXPECT_EQ(CapturePrefs().fileNamePattern, QStringLiteral("Screenshot {date} {time}"));
}

} // namespace
