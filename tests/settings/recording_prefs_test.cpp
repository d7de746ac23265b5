/*
 * Checks how the recording settings are written to JSON, read back and filled with defaults. The
 * outer record reads strictly, so a missing key or a bad value fails it, while the nested
 * shortcuts, camera look and look library each tolerate gaps in their own way. The tests run on a
 * simulated desktop with a keyboard layout set, because the pause default is looked up in the
 * layout in force when the object is built.
 */
#include "platform/folders.h"
#include "platform/keyboard_tables.h"
#include "settings/recording_prefs.h"
#include "settings_test_support.h"

#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
namespace tables = platform::keyboard_tables;

class RecordingPrefsTest : public SettingsTest {};

TEST_F(RecordingPrefsTest, EveryKeyCodes)
{
    const QJsonObject encoded = encodeJson(RecordingPrefs()).toObject();
    // A new setting changes this count and also needs an entry in the list below, since the
    // round-trip helper reports encoded keys that no entry names. The list has 34 entries for 32
    // keys because source and shortcuts come up twice.
    EXPECT_EQ(encoded.size(), 32);
    // Unset shortcuts are written as null, not left out: an absent one would read back as its
    // default, so a cleared pause would return after saving.
    EXPECT_EQ(encoded.value(QStringLiteral("shortcuts")), json(R"({
        "pause": {"key": 35, "with": ["alt", "cmd"]},
        "openRecorder": {"key": 15, "with": ["alt", "shift", "cmd"], "letter": "r"},
        "recordWindow": null, "recordCamera": null, "restart": null, "discard": null})"));
    // Each value must differ from the default and be spelled as the encoder writes it, because the
    // re-encoded object is compared whole; modifiers, for instance, go in the order ctrl, alt,
    // shift, cmd. The mark in looks must match a saved id, or decoding would drop it. A countdown
    // of -2 has to come back as -2, not clamped to zero.
    expectEveryKeyRoundTrips<RecordingPrefs>({
        {"enabled", "false"},
        {"hotKey", R"({"key": 15, "with": ["ctrl", "cmd"], "letter": "r"})"},
        {"wholeScreenKey", R"({"key": 3, "with": ["cmd"]})"},
        {"format", R"("gif")"},
        {"systemAudio", "false"},
        {"microphone", "true"},
        {"fps", "60"},
        {"showCursor", "false"},
        {"gifMaxWidth", "480"},
        {"timelapseInterval", "2"},
        {"fileNameTemplate", R"("{kind} {date}")"},
        {"folder", R"("/Volumes/Video")"},
        {"excludedApps", R"(["com.apple.Notes"])"},
        {"showsTavelin", "true"},
        {"source", R"("window")"},
        {"source", R"("camera")"},
        {"countdown", "-2"},
        {"askWithoutMicrophone", "false"},
        {"sounds", "false"},
        {"afterQuick", R"("copy")"},
        {"shortcuts.pause", "null"},
        {"shortcuts.restart", R"({"key": 15, "with": ["ctrl", "alt"]})"},
        {"style", R"("edit")"},
        {"editFps", "30"},
        {"afterEdit", R"("library")"},
        {"pointerSeparate", "false"},
        {"recordKeys", "true"},
        {"autoZoom", "true"},
        {"defaultZoom", "1.5"},
        {"camera", "true"},
        {"cameraLook", R"({"shape": "square", "size": "large", "mirror": false,
                           "mirrorRecording": true, "effect": "strongBlur"})"},
        {"captionWords", R"(["Tavelin"])"},
        {"voiceCleanup", "true"},
        {"looks", R"({"saved": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Look"}],
                      "forNewRecordings": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})"},
    });
    // With no optional keys passed, even shortcuts, cameraLook and looks must be present, although
    // an empty object is enough for each of them.
    expectEveryKeyRequired<RecordingPrefs>();
    // Names match by exact case, so "MP4" and "Quick" fail. The lenient nested types still insist
    // on an object: a string for cameraLook or an array for looks fails the whole record.
    expectBadValuesFail<RecordingPrefs>({
        {"format", R"("mov")"},
        {"format", R"("MP4")"},
        {"source", R"("display")"},
        {"afterQuick", R"("none")"},
        {"style", R"("Quick")"},
        {"afterEdit", R"("finder")"},
        {"shortcuts.pause", R"("alt+p")"},
        {"shortcuts", "[]"},
        {"cameraLook", R"("circle")"},
        {"fps", "29.97"},
        {"looks", R"([])"},
    });
}

// Absent keeps the default, null clears, a shortcut sets.
TEST_F(RecordingPrefsTest, ShortcutsTellNullFromAbsent)
{
    const RecordingShortcuts defaults;
    const std::optional<RecordingShortcuts> empty = decodeJson<RecordingShortcuts>(json("{}"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(encodeJson(*empty), encodeJson(defaults));

    const std::optional<RecordingShortcuts> cleared = decodeJson<RecordingShortcuts>(
        json(R"({"pause": null, "discard": {"key": 51, "with": ["cmd"]}})"));
    ASSERT_TRUE(cleared);
    EXPECT_FALSE(cleared->pause);
    EXPECT_EQ(cleared->openRecorder, defaults.openRecorder);
    // Absent like openRecorder, but empty because its default is empty, not because it was
    // cleared.
    EXPECT_FALSE(cleared->restart);
    EXPECT_EQ(cleared->discard, (HotKey{51, Mods::win, std::nullopt}));
}

TEST_F(RecordingPrefsTest, CameraLookIsLenient)
{
    const RecordingCameraLook defaults;
    // Unknown names and wrong types fall back field by field, so even a text with five unreadable
    // fields gives a complete look and not a failure.
    const char* const readAsDefaults[] = {
        R"({"shape": "hexagon"})",
        R"({"mirror": "yes"})",
        R"({"shape": 3, "size": null, "mirror": 1, "mirrorRecording": "no", "effect": "glow"})",
        "{}",
    };
    for (const char* text : readAsDefaults)
        EXPECT_EQ(decodeJson<RecordingCameraLook>(json(text)), defaults) << text;

    // An unreadable field leaves its neighbours alone: the size is taken although the effect is
    // not a known name.
    const std::optional<RecordingCameraLook> partly =
        decodeJson<RecordingCameraLook>(json(R"({"size": "small", "effect": "Remove"})"));
    ASSERT_TRUE(partly);
    EXPECT_EQ(partly->size, RecordingCameraSize::small);
    EXPECT_EQ(partly->effect, RecordingCameraEffect::none);
    EXPECT_FALSE(decodeJson<RecordingCameraLook>(json("[]")));
}

TEST_F(RecordingPrefsTest, LookLibraryKeepsWhatReadsOfItsLooks)
{
    struct Case {
        const char* stored;
        QStringList names;
        bool marked;
    };
    const QString id = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Entries that are not objects are skipped, and of two looks with the same id the first stays.
    // The mark survives only if it names a look that was kept, so the third case loses its mark
    // although the id is well formed.
    const Case cases[] = {
        {R"({"saved": [{"name": "A"}, 3, "B", {"name": "C"}]})", {"A", "C"}, false},
        {R"({"saved": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "A"},
                       {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "B"}],
             "forNewRecordings": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})", {"A"}, true},
        {R"({"saved": [{"name": "A"}], "forNewRecordings": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})", {"A"}, false},
        {R"({"saved": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}], "forNewRecordings": 7})", {QString()}, false},
        {R"({"saved": {"name": "A"}})", {}, false},
        {"{}", {}, false},
    };
    for (const Case& c : cases) {
        const std::optional<RecordingLookLibrary> read = decodeJson<RecordingLookLibrary>(json(c.stored));
        ASSERT_TRUE(read) << c.stored;
        QStringList names;
        QSet<QString> ids;
        for (const QJsonObject& look : read->saved) {
            names.append(look.value("name").toString());
            ids.insert(look.value("id").toString());
            // Looks stored without an id must get a real one while decoding; a missing id would
            // parse to a null QUuid here.
            EXPECT_FALSE(QUuid::fromString(look.value("id").toString()).isNull()) << c.stored;
        }
        EXPECT_EQ(names, c.names) << c.stored;
        // The set folds repeated ids, so equal sizes mean that the looks have distinct ids,
        // generated ones included.
        EXPECT_EQ(ids.size(), names.size()) << c.stored;
        EXPECT_EQ(read->forNewRecordings == QUuid::fromString(id), c.marked) << c.stored;
    }
    EXPECT_FALSE(decodeJson<RecordingLookLibrary>(json("[]")));
    EXPECT_EQ(encodeJson(RecordingLookLibrary()), json(R"({"saved": [], "forNewRecordings": null})"));
}

TEST_F(RecordingPrefsTest, Defaults)
{
    const RecordingPrefs prefs;
    EXPECT_EQ(prefs.folder, platform().folders().path(platform::Folder::movies) +
                                QStringLiteral("/Tavelin Capture"));
    EXPECT_EQ(prefs.fileNameTemplate, QStringLiteral("{source} {date} at {time}"));
    EXPECT_EQ(prefs.hotKey, (HotKey{15, {Mods::alt, Mods::win}, QStringLiteral("r")}));
    // This key, hotKey and the default openRecorder shortcut all sit on key 15 and differ only in
    // their modifiers, so changing one set can make two of them collide.
    EXPECT_EQ(prefs.wholeScreenKey, (HotKey{15, {Mods::shift, Mods::win}, QStringLiteral("r")}));
}

// The pause shortcut takes the key of "p" when built and stores no letter.
TEST_F(RecordingPrefsTest, PauseShortcutStaysOnItsKey)
{
    useLayout(QString());
    const RecordingShortcuts fallback;
    EXPECT_EQ(fallback.pause, (HotKey{35, {Mods::alt, Mods::win}, std::nullopt}));
    // The layout must be switched before the next object is built, since the default is computed
    // at construction.
    useLayout(QString::fromLatin1(tables::french));
    const RecordingShortcuts french;
    EXPECT_EQ(french.pause->keyCode, 35);
    EXPECT_FALSE(french.pause->letter);
    // Without a letter there is nothing to look up, so the stored code is used as it is.
    EXPECT_EQ(french.pause->currentKeyCode(), 35);
}

} // namespace
