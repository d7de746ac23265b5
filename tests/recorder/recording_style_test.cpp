// What a recording takes from the settings for its style, the styles' stored names and texts.
#include "recorder/recording_style.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: set changes default settings in place, accessibility is handed to the
// rules beside them, and what names the row when it fails.
struct StyleCase {
    const char* what;
    std::function<void(RecordingPrefs&)> set;
    bool accessibility;
    RecordingStyleRules expected;
};

// Fills the expected rules field by field, so they don't come from the constructor under test. The
// five flags are all bool and the compiler won't notice two swapped: sound, microphone,
// cursorInVideo, pointerTrack, keys.
RecordingStyleRules styleRules(RecordingStyle style, int fps, bool sound, bool microphone,
                               bool cursorInVideo, bool pointerTrack, bool keys)
{
    RecordingStyleRules rules;
    rules.style = style;
    rules.fps = fps;
    rules.sound = sound;
    rules.microphone = microphone;
    rules.cursorInVideo = cursorInVideo;
    rules.pointerTrack = pointerTrack;
    rules.keys = keys;
    return rules;
}

TEST(RecordingStyleTest, RulesFollowTheStyleTheFormatAndTheAccessibilityAccess)
{
    using S = RecordingStyle;
    // The base of the edit rows. Those that change more capture it by reference and call it first,
    // which works because the table is run inside this same function.
    const auto edit = [](RecordingPrefs& p) { p.style = S::edit; };
    const QList<StyleCase> cases{
        {"quick defaults", [](auto&) {}, true, styleRules(S::quick, 30, true, false, true, false, false)},
        {"quick at fps 0", [](auto& p) { p.fps = 0; }, true,
         styleRules(S::quick, 1, true, false, true, false, false)},
        {"quick at fps -5", [](auto& p) { p.fps = -5; }, true,
         styleRules(S::quick, 1, true, false, true, false, false)},
        {"quick at fps 121", [](auto& p) { p.fps = 121; }, true,
         styleRules(S::quick, 120, true, false, true, false, false)},
        {"quick to GIF drops both sounds",
         [](auto& p) {
             // The microphone is switched on so that the row shows it being dropped; with the
             // default it would be off anyway.
             p.format = RecordingFormat::gif;
             p.microphone = true;
         },
         true, styleRules(S::quick, 30, false, false, true, false, false)},
        {"quick never keeps keys or the pointer apart",
         [](auto& p) {
             p.recordKeys = true;
             // With the pointer hidden, quick neither draws it nor keeps a track of it, even
             // though access is given.
             p.showCursor = false;
         },
         true, styleRules(S::quick, 30, true, false, false, false, false)},
        {"edit with access: pointer apart, never drawn", edit, true,
         styleRules(S::edit, 60, true, false, false, true, false)},
        {"edit without access: pointer drawn when shown", edit, false,
         styleRules(S::edit, 60, true, false, true, false, false)},
        {"edit without access, pointer hidden",
         [&](auto& p) {
             edit(p);
             // Without access there is no track, so showCursor alone decides whether the pointer
             // is seen; here it is lost altogether.
             p.showCursor = false;
         },
         false, styleRules(S::edit, 60, true, false, false, false, false)},
        {"edit with the pointer not apart",
         [&](auto& p) {
             edit(p);
             // Access alone doesn't give a track: with pointerSeparate off the pointer is drawn
             // into the video instead.
             p.pointerSeparate = false;
         },
         true, styleRules(S::edit, 60, true, false, true, false, false)},
        {"edit to GIF keeps the sounds",
         [&](auto& p) {
             edit(p);
             p.format = RecordingFormat::gif;
             // Unlike quick, edit keeps sound and microphone with the same format, and its rate
             // stays 60.
             p.microphone = true;
         },
         true, styleRules(S::edit, 60, true, true, false, true, false)},
        {"edit keys with access",
         [&](auto& p) {
             edit(p);
             p.recordKeys = true;
         },
         true, styleRules(S::edit, 60, true, false, false, true, true)},
        {"edit keys without access",
         [&](auto& p) {
             edit(p);
             // Without access the wish to record keys is ignored, and the pointer falls back to
             // being drawn.
             p.recordKeys = true;
         },
         false, styleRules(S::edit, 60, true, false, true, false, false)},
        {"edit frame rate is editFps, clamped",
         [&](auto& p) {
             edit(p);
             p.editFps = 0;
             // A valid fps of 50 is set beside the editFps of 0: a result of 1 proves that the
             // edit rate is read and raised to the lower bound, not replaced by fps.
             p.fps = 50;
         },
         true, styleRules(S::edit, 1, true, false, false, true, false)},
        {"edit frame rate above 120",
         [&](auto& p) {
             edit(p);
             p.editFps = 121;
         },
         true, styleRules(S::edit, 120, true, false, false, true, false)},
    };
    for (const StyleCase& c : cases) {
        // Starts from the defaults in each round, so a row states only what differs and nothing
        // leaks into the next.
        RecordingPrefs prefs;
        c.set(prefs);
        EXPECT_EQ(RecordingStyleRules(prefs, c.accessibility), c.expected) << c.what;
    }
}

TEST(RecordingStyleTest, TheCameraAloneKeepsNeitherPointerNorKeys)
{
    RecordingPrefs prefs;
    prefs.style = RecordingStyle::edit;
    prefs.recordKeys = true;
    // Keys are asked for and access is given, so both can be kept; what kept then returns depends
    // on the kind alone.
    const RecordingStyleRules rules(prefs, true);
    for (RecordingKind kind : {RecordingKind::screen, RecordingKind::window, RecordingKind::area})
        EXPECT_EQ(rules.kept(kind), (RecordingStyleRules::Kept{true, true}));
    EXPECT_EQ(rules.kept(RecordingKind::camera), (RecordingStyleRules::Kept{false, false}));
}

TEST(RecordingStyleTest, StylesAreStoredByTheirExactNamesAndOfferedInOrder)
{
    EXPECT_EQ(fromRawValue<RecordingStyle>(QStringLiteral("quick")), RecordingStyle::quick);
    EXPECT_EQ(fromRawValue<RecordingStyle>(QStringLiteral("edit")), RecordingStyle::edit);
    // Matching is by case and whole name: "Quick" and "editor" give no value rather than the
    // nearest style.
    for (const char* raw : {"Quick", "", "editor"})
        EXPECT_FALSE(fromRawValue<RecordingStyle>(QString::fromLatin1(raw))) << raw;
    EXPECT_EQ(fromRawValue<RecordingAfterEdit>(QStringLiteral("library")),
              RecordingAfterEdit::library);
    EXPECT_FALSE(fromRawValue<RecordingAfterEdit>(QStringLiteral("Library")));
    // The position in the list matters as well as its content: quick has to come first.
    EXPECT_EQ(RecordingStyleText::styles[0], RecordingStyle::quick);
    // Compares the whole text, dash included, so any change of wording has to be made here too.
    EXPECT_EQ(RecordingStyleText::startLine(RecordingStyle::quick),
              QStringLiteral("Quick \u2014 ready to share at once"));
}

} // namespace
