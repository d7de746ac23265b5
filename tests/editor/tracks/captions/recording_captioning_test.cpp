// The captioning session of an editor with a scripted recogniser: its phases, its sources and
// languages, cancelling, and the captions it installs as one undo step; a take without speech
// through the real recogniser.
#include "editor/tracks/captions/recording_captioning.h"

#include "editor/editor_packages.h"
#include "editor/sound_package.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/captions/recording_sphinx_speech.h"
#include "media/test_media.h"
#include "scripted_speech.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Kind = RecordingProject::Track::Kind;
using Phase = RecordingCaptioning::Phase;

// Spans 0.5 to 2.0 s, and the one gap, between "forward" and "ten", is 0.1 s. With no long pause
// and no sentence end in it, the tests expect a single caption, "go forward ten meters".
std::vector<RecordingCaptionWord> heardWords()
{
    return {{"go", 0.5, 0.7}, {"forward", 0.7, 1.1}, {"ten", 1.2, 1.5}, {"meters", 1.5, 2.0}};
}

} // namespace

// Fixture for a session over a scripted recogniser. A test calls open() first, because session()
// dereferences `editor`. The callbacks given to the session read the fixture's members when they
// are called, so a test may change `preferred` or `words` after the session exists; `speech` is
// different, as its pointer is copied into the services.
class Captioning : public testing_support::SimDesktopTest {
protected:
    // An editor of a 4 s recording with sound tracks of `kinds` (2 s each, from 0, or the
    // file `write` makes), and `captions` stored (marked edited when `edited`).
    RecordingEditorModel& open(const std::vector<Kind>& kinds = {Kind::microphone}, const QJsonArray& captions = {},
                               bool edited = false, const std::function<void(const QString&)>& write = {})
    {
        // Stays empty when `captions` is empty, so `edited` has an effect only together with
        // stored captions.
        QJsonObject edits;
        if (!captions.isEmpty())
            edits = {{"captions", QJsonObject{{"captions", captions}, {"edited", edited}, {"shown", true}}}};
        // The counter gives each package of a test its own name, since some tests open several in
        // a loop. Assigning `editor` destroys the model before it, so a reference from an earlier
        // open() must not be used after this.
        editor = editor_testing::loadedModel(
            editor_testing::soundPackage(root(), QStringLiteral("Speech %1").arg(++opened), 4, kinds, edits, write));
        EXPECT_TRUE(editor->isLoaded());
        return *editor;
    }

    // Replace `speech` before calling this, not after: the session holds the recogniser that was
    // current at the call.
    RecordingCaptioning& session()
    {
        RecordingCaptioning::Services services;
        services.speech = speech;
        // The reader and the writer of the remembered language. The writer also counts, so that a
        // test can tell a skipped write from one that stores the same value again.
        services.languageMemory = {[this] { return remembered; }, [this](const QString& language) {
                                       remembered = language;
                                       ++saves;
                                   }};
        services.captionWordsSetting = [this] { return words; };
        services.preferredLanguages = [this] { return preferred; };
        services.toast = [this](const QString& message) { toasts.append(message); };
        return RecordingCaptioning::of(*editor, services);
    }

    RecordingCaptionTrack track() const { return RecordingCaptionOperations::track(*editor); }

    // Waits for the end of a run, whatever its result. isMaking() is also true while access is
    // being asked for, so this would time out and return false if the question were never
    // answered.
    bool settles(RecordingCaptioning& captioning)
    {
        return testing_support::waitUntil([&] { return !captioning.isMaking(); });
    }

    // Without a script set by the test, a run hears no words.
    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::unique_ptr<RecordingEditorModel> editor;
    QString remembered;
    int saves = 0;
    QStringList words;
    QStringList preferred{"en-US"};
    QStringList toasts;
    int opened = 0;
};

// Phases are equal when the kind and what it carries are equal: the progress of making, the error
// of failed. Progress compares as a floating-point number, so a phase holding NaN is not equal to
// another one holding NaN.
TEST(RecordingCaptioningPhase, EqualByCaseAndPayload)
{
    EXPECT_EQ(Phase::making(0.5), Phase::making(0.5));
    EXPECT_NE(Phase::making(0.5), Phase::making(0.25));
    EXPECT_NE(Phase::making(qQNaN()), Phase::making(qQNaN()));
    EXPECT_NE(Phase::making(0.5), Phase::ready());
    EXPECT_EQ(Phase::failed(RecordingCaptionError::refused()), Phase::failed(RecordingCaptionError::refused()));
    EXPECT_NE(Phase::failed(RecordingCaptionError::refused()), Phase::failed(RecordingCaptionError::failed()));
    EXPECT_NE(Phase::ready(), Phase::asking());
}

TEST(RecordingCaptionHints, OneEntryALine)
{
    // Entries are trimmed and compared without regard to case, and the first spelling stays: "
    // acme \t" is dropped after "Acme". Whole lines are compared, so "Acme Corp" is an entry of
    // its own.
    EXPECT_EQ(RecordingCaptionHints::parse("Acme\n\n  acme \t\nWidgetCo\r\nAcme Corp"),
              (QStringList{"Acme", "WidgetCo", "Acme Corp"}));
    // The Unicode line separator, the next-line character and the vertical tab end an entry too. A
    // comma does not, so an entry may contain one.
    EXPECT_EQ(RecordingCaptionHints::parse(QString::fromUtf8("one\u2028two\u0085three\vfour, five")),
              (QStringList{"one", "two", "three", "four, five"}));
    EXPECT_EQ(RecordingCaptionHints::parse("  lone word  "), QStringList{"lone word"});
    QStringList many;
    // 150 different entries go in and the first 100 stay, "word 0" to "word 99".
    for (int i = 0; i < 150; ++i)
        many.append(QStringLiteral("word %1").arg(i));
    EXPECT_EQ(RecordingCaptionHints::parse(many.join('\n')), many.mid(0, 100));
}

// Runs without the simulated desktop, unlike the fixture's test of the same label, which expects
// "Mac sound" for Kind::sound.
TEST(RecordingCaptioningLabel, NamesEachSource)
{
    EXPECT_EQ(RecordingCaptioning::label(Kind::microphone), "Microphone");
    EXPECT_EQ(RecordingCaptioning::label(Kind::sound), "Computer sound");
    for (const Kind kind : {Kind::audio, Kind::screen, Kind::camera})
        EXPECT_EQ(RecordingCaptioning::label(kind), "The video's sound");
}

TEST_F(Captioning, TheSimulatedDesktopNamesTheMacsSound)
{
    EXPECT_EQ(RecordingCaptioning::label(Kind::sound), "Mac sound");
}

TEST_F(Captioning, HeardWordsReplaceTheCaptionsInOneUndoStep)
{
    // Stored as edited, so that the test can see the flag cleared by the new captions and brought
    // back by undo.
    const QJsonArray old{QJsonObject{{"start", 0.2}, {"end", 1.0}, {"words", QJsonArray{QJsonObject{{"text", "old"}, {"start", 0.2}, {"end", 1.0}}}}}};
    open({Kind::microphone}, old, true);
    words = {"Tavelin"};
    speech->script = [](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> { return heardWords(); };
    RecordingCaptioning& captioning = session();
    // The session belongs to the editor: asking again without services gives the same object, not
    // a second session.
    EXPECT_EQ(&RecordingCaptioning::of(*editor), &captioning);
    std::vector<Phase> phases;
    // Connected before start() so that the phases are recorded from the first change on.
    QObject::connect(&captioning, &RecordingCaptioning::changed, [&] { phases.push_back(captioning.phase()); });
    captioning.start();
    // Access is already allowed here, so start() is in the making phase by the time it returns,
    // with no wait needed.
    EXPECT_EQ(captioning.phase(), Phase::making(0));
    ASSERT_TRUE(settles(captioning));
    EXPECT_EQ(captioning.phase(), Phase::ready());
    ASSERT_EQ(speech->calls.size(), 1u);
    EXPECT_EQ(speech->calls[0].language, "en-US");
    EXPECT_EQ(speech->calls[0].hints, QStringList{"Tavelin"});
    // The cut shows the whole recording; only the sound's own length is heard.
    EXPECT_EQ(speech->calls[0].samples, std::size_t(std::llround(editor->media()->sounds[0].length * 16000)));
    const RecordingCaptionTrack made = track();
    ASSERT_EQ(made.captions.size(), 1u);
    EXPECT_EQ(made.captions[0].text(), "go forward ten meters");
    EXPECT_EQ(made.language, "en-US");
    EXPECT_FALSE(made.edited);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(phases.back(), Phase::ready());

    // One undo must bring back both the old words and the edited flag. If the captions and the
    // flag were installed as separate steps, one of the two would still be new here.
    editor->undo();
    EXPECT_EQ(track().captions.size(), 1u);
    EXPECT_EQ(track().captions[0].text(), "old");
    EXPECT_TRUE(track().edited);
}

TEST_F(Captioning, InstalledCaptionsAreMadeWholeAgainstTheRecording)
{
    open();
    auto caption = [](const QString& text, double start, double end) {
        RecordingCaption made;
        made.start = start;
        made.end = end;
        made.words = {{text, start, end}};
        return made;
    };
    // Out of order, and one wholly after the 4 s recording.
    RecordingCaptioning::setCaptions(*editor, {caption("later", 1.0, 2.0), caption("first", 0.2, 0.8),
                                               caption("gone", 5.0, 6.0)},
                                     "fr-FR");
    // The captions come back sorted by start, 0.2 s before 1.0 s, and the one from 5 to 6 s is
    // dropped because the recording ends at 4 s.
    const RecordingCaptionTrack made = track();
    ASSERT_EQ(made.captions.size(), 2u);
    EXPECT_EQ(made.captions[0].text(), "first");
    EXPECT_EQ(made.captions[1].text(), "later");
    EXPECT_EQ(made.language, "fr-FR");
    EXPECT_TRUE(made.shown);
    EXPECT_FALSE(made.edited);
}

TEST_F(Captioning, EachOutcomeMovesThePhase)
{
    struct Case {
        const char* what;
        RecordingSpeechAccess status;
        QStringList languages;
        QString language;
        ScriptedSpeech::Script script;
        Phase phase;
        RecordingSpeechAccess access;
    };
    const auto words = [](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> { return heardWords(); };
    // Makes a script that ends every recognition with the given stop instead of words.
    const auto fails = [](const RecordingCaptionStop& stop) {
        return [stop](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> { return stop; };
    };
    // Refused and restricted give the same error, and only access() tells them apart. In the first
    // four cases the script would return words, so their failure must come from the access or
    // language check. The "en" case ends as unavailable rather than noLanguage, which shows that
    // "en" is served by the "en-US" model. A fault's own text is not carried into the phase:
    // "broken" becomes the general failure.
    const Case cases[] = {
        {"refused", RecordingSpeechAccess::refused, {"en-US"}, "", words, Phase::failed(RecordingCaptionError::refused()),
         RecordingSpeechAccess::refused},
        {"restricted", RecordingSpeechAccess::restricted, {"en-US"}, "", words,
         Phase::failed(RecordingCaptionError::refused()), RecordingSpeechAccess::restricted},
        {"no model for the preferred language", RecordingSpeechAccess::allowed, {"en-US"}, "", words,
         Phase::failed(RecordingCaptionError::noLanguage("de-AT")), RecordingSpeechAccess::allowed},
        {"no model for the chosen language", RecordingSpeechAccess::allowed, {}, "fr-FR", words,
         Phase::failed(RecordingCaptionError::noLanguage("fr-FR")), RecordingSpeechAccess::allowed},
        {"unavailable", RecordingSpeechAccess::allowed, {"en-US"}, "en", fails(RecordingCaptionStop::of(RecordingCaptionError::unavailable())),
         Phase::failed(RecordingCaptionError::unavailable()), RecordingSpeechAccess::allowed},
        {"another fault", RecordingSpeechAccess::allowed, {"en-US"}, "en-US", fails(RecordingCaptionStop::fault("broken")),
         Phase::failed(RecordingCaptionError::failed()), RecordingSpeechAccess::allowed},
        {"cancelled from below", RecordingSpeechAccess::allowed, {"en-US"}, "en-US", fails(RecordingCaptionStop::cancelled()),
         Phase::ready(), RecordingSpeechAccess::allowed},
    };
    const QJsonArray old{QJsonObject{{"start", 0.2}, {"end", 1.0}, {"words", QJsonArray{QJsonObject{{"text", "old"}, {"start", 0.2}, {"end", 1.0}}}}}};
    for (const Case& c : cases) {
        // A new editor for each case, so that neither a phase nor an undo step carries over from
        // the case before.
        open({Kind::microphone}, old);
        // Must come before session(), which copies the pointer.
        speech = std::make_shared<ScriptedSpeech>();
        speech->status = c.status;
        speech->languages = c.languages;
        speech->script = c.script;
        preferred = {"de-AT"};
        remembered = c.language;
        RecordingCaptioning& captioning = session();
        captioning.start();
        ASSERT_TRUE(settles(captioning)) << c.what;
        EXPECT_EQ(captioning.phase(), c.phase) << c.what;
        EXPECT_EQ(captioning.access(), c.access) << c.what;
        EXPECT_EQ(track().captions.size(), 1u) << c.what << ": the captions are left as they were";
        EXPECT_TRUE(toasts.isEmpty()) << c.what;
    }
}

TEST_F(Captioning, NoWordsEmptyTheCaptionsAndSaySo)
{
    const QJsonArray old{QJsonObject{{"start", 0.2}, {"end", 1.0}, {"words", QJsonArray{QJsonObject{{"text", "old"}, {"start", 0.2}, {"end", 1.0}}}}}};
    open({Kind::microphone}, old);
    RecordingCaptioning& captioning = session();
    captioning.start();
    ASSERT_TRUE(settles(captioning));
    EXPECT_EQ(captioning.phase(), Phase::ready());
    // Hearing nothing is a result, not a failure: the phase is ready and the old captions go,
    // whereas a run that fails or is cancelled leaves them alone. The emptying is one undo step as
    // well.
    EXPECT_TRUE(track().captions.empty());
    EXPECT_EQ(toasts, QStringList{"No words were heard in this video."});
    editor->undo();
    EXPECT_EQ(track().captions.size(), 1u);
}

TEST_F(Captioning, ASecondRequestWhileOneRunsIsIgnoredAndCancelLeavesTheCaptions)
{
    open();
    // Keeps the recogniser's call from returning until release(), so that the second start() and
    // the cancel surely happen during the run.
    speech->hold = true;
    speech->script = [](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> { return heardWords(); };
    RecordingCaptioning& captioning = session();
    captioning.start();
    // Without this wait the cancel could come before the recogniser was called, and the count of
    // two calls below would not hold.
    ASSERT_TRUE(testing_support::waitUntil([&] { return speech->callCount() == 1; }));
    captioning.start();
    EXPECT_EQ(captioning.phase(), Phase::making(0));
    // The phase is ready at once, although the recogniser's call is still held.
    captioning.cancel();
    EXPECT_EQ(captioning.phase(), Phase::ready());
    speech->release();
    // The cancelled run ends without a word: a new one may start once it has.
    captioning.start();
    ASSERT_TRUE(settles(captioning));
    EXPECT_EQ(captioning.phase(), Phase::ready());
    // One call from the cancelled run and one from the last start(); the start() made during the
    // first run added none.
    EXPECT_EQ(speech->callCount(), 2u);
    EXPECT_EQ(track().captions.size(), 1u);
    EXPECT_EQ(track().captions[0].text(), "go forward ten meters");
    // A single step, from the second run: the cancelled one installed nothing, even though its
    // script had words to return.
    EXPECT_EQ(editor->history().undoStack.size(), 1u);
}

TEST_F(Captioning, ACancelWhileAskingOutlivesTheAnswer)
{
    open();
    speech->status = RecordingSpeechAccess::undetermined;
    // With no prepared answer the question stays open until the test calls answer().
    speech->prompt.reset();
    RecordingCaptioning& captioning = session();
    captioning.start();
    EXPECT_EQ(captioning.phase(), Phase::asking());
    EXPECT_TRUE(captioning.isMaking());
    captioning.start(); // busy: not asked twice
    EXPECT_EQ(speech->asked, 1);
    captioning.cancel();
    // The permission arrives after the cancel. It must not start the run, so the phase stays ready
    // and the recogniser is not called.
    speech->answer(RecordingSpeechAccess::allowed);
    EXPECT_EQ(captioning.phase(), Phase::ready());
    EXPECT_EQ(speech->callCount(), 0u);

    // Asked again, refused.
    speech->status = RecordingSpeechAccess::undetermined;
    captioning.start();
    speech->answer(RecordingSpeechAccess::refused);
    EXPECT_EQ(captioning.phase(), Phase::failed(RecordingCaptionError::refused()));
    EXPECT_EQ(captioning.access(), RecordingSpeechAccess::refused);
}

TEST_F(Captioning, SourcesLanguagesAndTheirMemory)
{
    open({Kind::audio, Kind::microphone});
    remembered = "fr-FR";
    RecordingCaptioning& captioning = session();
    EXPECT_EQ(captioning.language(), "fr-FR");
    // The microphone comes first although the audio track was opened first, and it is the source
    // chosen until setSource() names another.
    EXPECT_EQ(captioning.sources(), (std::vector<Kind>{Kind::microphone, Kind::audio}));
    // The recording has no track of this kind, so the choice is ignored.
    captioning.setSource(Kind::sound);
    EXPECT_EQ(captioning.chosenSource(), Kind::microphone);
    captioning.setSource(Kind::audio);
    EXPECT_EQ(captioning.chosenSource(), Kind::audio);

    // Already the language in use, so nothing is written. The empty string below is a real change:
    // it is saved, and the wanted language then comes from the preferred ones.
    captioning.setLanguage("fr-FR");
    EXPECT_EQ(saves, 0);
    captioning.setLanguage("");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(remembered, "");
    EXPECT_EQ(captioning.wanted(), "en-US");
    // Empty until the recogniser's list of languages has been read, which appeared() sets going
    // below.
    EXPECT_FALSE(captioning.resolved());
    // Without preferred languages, the current locale's identifier; the C locale's is English.
    preferred.clear();
    // The default locale is shared by the whole process, so it is put back below for the tests
    // that follow.
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(captioning.wanted(), "fr_FR");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(captioning.wanted(), "en");
    QLocale::setDefault(was);
    preferred = {"en-US"};

    captioning.appeared();
    EXPECT_EQ(captioning.access(), RecordingSpeechAccess::allowed);
    ASSERT_TRUE(testing_support::waitUntil([&] { return captioning.languages().has_value(); }));
    EXPECT_EQ(captioning.resolved(), QString("en-US"));
    // Neither a second appearance nor a direct request lists the languages again once they are
    // known.
    captioning.appeared();
    captioning.readLanguages();
    EXPECT_EQ(speech->listed, 1);
}

TEST_F(Captioning, ARecordingWithoutSoundOffersNothing)
{
    open({});
    RecordingCaptioning& captioning = session();
    EXPECT_TRUE(captioning.sources().empty());
    captioning.start();
    EXPECT_EQ(captioning.phase(), Phase::ready());
    EXPECT_EQ(speech->callCount(), 0u);
}

TEST_F(Captioning, ASpokenMicrophoneTrackBecomesCaptions)
{
    // The recogniser's spoken sample (16 kHz, 16-bit) as the microphone's track, 48 kHz.
    QFile sample("/usr/share/pocketsphinx/test/data/goforward.raw");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    // Points into `bytes`, which must therefore live until the sound has been written. Two bytes
    // make one sample.
    const auto* pcm = reinterpret_cast<const qint16*>(bytes.constData());
    const qint64 count = bytes.size() / 2;
    open({Kind::microphone}, {}, false, [&](const QString& path) {
        const QString error = test_media::writeGeneratedSound(path, 3.5, [&](qint64 frame) {
            // 48 kHz is three times 16 kHz, so each sample is held for three frames: frames 3, 4
            // and 5 all take sample 1. Past the last sample the track is silent up to 3.5 s.
            // Dividing by 32768 brings the samples into the range from -1 to just under 1.
            const qint64 at = frame / 3;
            return at < count ? float(pcm[at]) / 32768.0f : 0.0f;
        });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    });
    speech.reset();
    RecordingCaptioning::Services services = RecordingCaptioning::Services::standard();
    // Replaces the standard memory, so the result does not depend on a language remembered
    // elsewhere and the test stores none.
    services.languageMemory = {[] { return QString(); }, [](const QString&) {}};
    // The captions are still marked "en-US" below: British English is served by the model of
    // another region.
    services.preferredLanguages = [] { return QStringList{"en-GB"}; };
    services.toast = [this](const QString& message) { toasts.append(message); };
    RecordingCaptioning& captioning = RecordingCaptioning::of(*editor, services);
    captioning.start();
    std::vector<double> progress;
    QObject::connect(&captioning, &RecordingCaptioning::changed, [&] {
        if (captioning.phase().kind == Phase::Kind::making)
            progress.push_back(captioning.phase().progress);
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return !captioning.isMaking(); }, std::chrono::seconds(60)));
    ASSERT_EQ(captioning.phase(), Phase::ready());
    EXPECT_EQ(progress.back(), 1.0);
    const RecordingCaptionTrack made = track();
    QStringList texts;
    double last = 0;
    for (const RecordingCaption& caption : made.captions)
        for (const RecordingCaptionWord& word : caption.words) {
            // Each word must start no earlier than the one before it ends, across captions as well
            // as within one.
            texts.append(word.text);
            EXPECT_GE(word.start, last);
            last = word.end;
        }
    EXPECT_EQ(texts.join(' '), "go forward ten meters");
    EXPECT_EQ(made.language, "en-US");
    EXPECT_NEAR(made.captions.front().start, 0.46, 0.15);
}

// A take without speech, heard by the real recogniser: digital silence, or a quiet room's hiss.
// The row is emptied and the user is told why, never left with an empty row alone.
TEST_F(Captioning, ATakeWithoutSpeechSaysNoWordsWereHeard)
{
    const struct {
        const char* what;
        float level;
    } takes[] = {{"digital silence", 0.0f}, {"a quiet room", 0.003f}};
    for (const auto& take : takes) {
        SCOPED_TRACE(take.what);
        // The list belongs to the fixture and outlasts a pass of the loop; without this the second
        // take would find two messages.
        toasts.clear();
        open({Kind::microphone}, {}, false, [&](const QString& path) {
            // A fixed seed makes the same hiss on every run.
            quint32 state = 12345;
            const QString error = test_media::writeGeneratedSound(path, 4, [&](qint64) {
                // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
                state = state * 1664525u + 1013904223u;
                // The upper 24 bits, which a float holds exactly, divided by 2^24 give 0 to just
                // under 1, then -1 to just under 1. The level scales that: at 0.003 the hiss stays
                // within 0.003 of zero, and at 0 the take is pure silence.
                return take.level * (float(state >> 8) / float(1 << 24) * 2 - 1);
            });
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        });
        speech.reset();
        // Only the recogniser, the preferred languages and the toast are set; the session has to
        // manage without a language memory or a words setting.
        RecordingCaptioning::Services services;
        services.speech = RecordingSphinxSpeech::shared();
        services.preferredLanguages = [] { return QStringList{"en-US"}; };
        services.toast = [this](const QString& message) { toasts.append(message); };
        RecordingCaptioning& captioning = RecordingCaptioning::of(*editor, services);
        captioning.start();
        ASSERT_TRUE(testing_support::waitUntil([&] { return !captioning.isMaking(); },
                                               std::chrono::seconds(120)));
        EXPECT_EQ(captioning.phase(), Phase::ready());
        EXPECT_TRUE(track().captions.empty());
        EXPECT_TRUE(track().shown);
        EXPECT_EQ(toasts, QStringList{"No words were heard in this video."});
    }
}
