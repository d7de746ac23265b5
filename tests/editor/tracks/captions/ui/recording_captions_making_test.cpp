// The making of captions in the captions panel over a scripted recogniser: the language menu
// and its note, the sound to listen to, the state area through a run, and the confirmation
// before captions typed by hand are replaced.
#include "../scripted_speech.h"
#include "caption_json.h"
#include "editor/sound_package.h"
#include "editor/tracks/captions/recording_caption_languages.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/captions/recording_captioning.h"
#include "editor/tracks/captions/ui/recording_captions_making.h"
#include "editor/tracks/captions/ui/recording_captions_panel.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace captions_making_test {

using Kind = RecordingProject::Track::Kind;
using Phase = RecordingCaptioning::Phase;
using Entries = std::vector<std::pair<QString, QString>>;

// Opens a short recording, sets its captioning session over the scripted recogniser and puts the
// widget over both. The tests then drive either the session or the widget's own controls and check
// the other side. The recogniser lives for the whole test while open() renews the model, session
// and widget, so a script, language list or status set on it carries over to the next open().
// Widget pointers from part() must be fetched again after each open(), which destroys the old
// widget.
class CaptionsMaking : public testing_support::SimDesktopTest {
protected:
    // close() runs here while the members still exist. Their own destruction would also take the
    // widget before the model, but would not let a held recognition go.
    ~CaptionsMaking() override { close(); }

    // The editor closed, a recognition held back let go first; the next one is held again.
    void close()
    {
        speech->release();
        // The widget holds on to the model and the session, so it goes before the model.
        making.reset();
        model.reset();
        // Taken only now, so that release() and the two resets above run without this lock being
        // held.
        const std::lock_guard guard(speech->lock);
        speech->released = false;
    }

    // An editor of a 4 s recording with sound tracks of `kinds`, its captions `captions`
    // (marked edited when `edited`), its session and the making of captions over it.
    void open(const std::vector<Kind>& kinds = {Kind::microphone}, const QJsonArray& captions = {},
              bool edited = false)
    {
        close();
        QJsonObject edits;
        // With no captions and no edited mark the package gets no captions entry at all. An empty
        // list marked edited still writes one, which stands for captions typed and then all
        // deleted.
        if (!captions.isEmpty() || edited)
            edits = {{"captions",
                      QJsonObject{{"captions", captions}, {"edited", edited}, {"shown", true}}}};
        // The counter gives each package of a test its own name under the same root: "Making 1",
        // then "Making 2".
        model = editor_testing::loadedModel(editor_testing::soundPackage(
            root(), QStringLiteral("Making %1").arg(++opened), 4, kinds, edits));
        RecordingCaptioning::Services services;
        services.speech = speech;
        // These functions read the fixture's members when they are called, so a test sets
        // `remembered` or `words` without building the services again.
        services.languageMemory = {[this] { return remembered; },
                                   [this](const QString& id) { remembered = id; }};
        services.captionWordsSetting = [this] { return words; };
        // A fixed preference, so that the automatic choice comes out as English whatever the
        // computer running the test is set to.
        services.preferredLanguages = [] { return QStringList{"en-US"}; };
        services.toast = [](const QString&) {};
        // The session gets its services here, before the widget that takes it by reference is
        // made.
        captioning = &RecordingCaptioning::of(*model, services);
        making = std::make_unique<RecordingCaptionsMaking>(*model, *captioning);
        making->resize(280, 400);
    }

    // Searches all descendants of the widget by object name and type. A missing part fails the
    // test by name, but EXPECT lets the test go on, so null is returned then.
    template <class W = QWidget> W* part(const char* name) const
    {
        auto* found = making->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Asks whether the part would show if the widget did, so the tests can check it without
    // calling show().
    bool shows(const char* name) const { return part(name)->isVisibleTo(making.get()); }
    // A plain label gives its own text; a note made of several widgets gives that of its inner
    // label named "text".
    QString text(const char* name) const
    {
        QWidget* found = part(name);
        if (auto* label = qobject_cast<QLabel*>(found))
            return label->text();
        return found->findChild<QLabel*>(QStringLiteral("text"))->text();
    }
    QPushButton* create() const { return part<QPushButton>("createCaptions"); }
    // Tells only that the run is over, not how it ended; the tests check the phase or the captions
    // for that.
    bool settles() const
    {
        return testing_support::waitUntil([this] { return !captioning->isMaking(); });
    }
    // Null when no question is open. It doesn't go through part(), as a missing box is an expected
    // answer here and not a failure.
    QMessageBox* replaceBox() const { return making->findChild<QMessageBox*>("replaceCaptions"); }
    // Undo steps so far; compared before and after an action to see how many it added.
    std::size_t steps() const { return model->history().undoStack.size(); }

    // Shared with the session, so a test can change the script or let a held run go while the
    // session uses it.
    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    // Declared before `making`, so it is also destroyed after it.
    std::unique_ptr<RecordingEditorModel> model;
    // Not owned; open() points it at the session of the current model.
    RecordingCaptioning* captioning = nullptr;
    std::unique_ptr<RecordingCaptionsMaking> making;
    // Stands in for the stored language choice. It outlives each open(), as a real setting
    // outlives an editor.
    QString remembered;
    QStringList words;
    int opened = 0;
};

// Goes through three states of the language list: not read yet, read with English in it, and read
// but empty.
TEST_F(CaptionsMaking, TheLanguageMenuAndItsNoteFollowWhatCanBeRecognised)
{
    using RecordingCaptionLanguages::name;
    const QString english = name("en-US");
    const QString german = name("de-DE");
    const QString french = name("fr-FR");

    // Before the languages are read, a remembered one stays offered and the spinner shows.
    remembered = "fr-FR";
    // open() neither shows the widget nor reads the languages, so the list is still unknown here.
    open();
    EXPECT_EQ(making->languageEntries(),
              (Entries{{"Automatic (system language)", ""}, {french, "fr-FR"}}));
    EXPECT_TRUE(shows("looking"));
    EXPECT_FALSE(shows("languageNote"));
    EXPECT_FALSE(shows("languageWarning"));
    EXPECT_FALSE(create()->isEnabled());

    struct Case {
        QString chosen;
        // The blank entry parts the automatic choice from the languages; it is expected only when
        // some have been read.
        Entries entries;
        const char* note; // the note shown, none when null
        QString said;
        bool creates;
    };
    // English is the one language recognised here. German is therefore missing from the first two
    // lists; once chosen it is added after English, brings the warning and turns the button off.
    const Case cases[] = {
        {"",
         {{"Automatic (system language)", ""}, {}, {english, "en-US"}},
         "languageNote",
         "Your Mac's language: " + english,
         true},
        {"en-US", {{"Automatic (system language)", ""}, {}, {english, "en-US"}}, nullptr, {}, true},
        {"de-DE",
         {{"Automatic (system language)", ""}, {}, {english, "en-US"}, {german, "de-DE"}},
         "languageWarning",
         "This Mac can't recognise " + german + " on its own. Choose another language above.",
         false},
    };
    // Otherwise the French choice of the first part would still be remembered in the next session.
    remembered.clear();
    open();
    captioning->readLanguages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        captioning->setLanguage(c.chosen);
        EXPECT_EQ(making->languageEntries(), c.entries);
        EXPECT_FALSE(shows("looking"));
        // At most one of the two notes may show, so both are checked in each case. The names are
        // compared as text, since equal literals need not share an address.
        for (const char* note : {"languageNote", "languageWarning"})
            EXPECT_EQ(shows(note), c.note && QLatin1String(note) == QLatin1String(c.note)) << note;
        if (c.note) {
            EXPECT_EQ(text(c.note), c.said);
        }
        EXPECT_EQ(create()->isEnabled(), c.creates);
    }

    // Choosing in the menu sets and remembers the language.
    auto* menu = part<QComboBox>("language");
    // The last case left German chosen, so going back to automatic is a real change. The automatic
    // entry is the one whose data is the empty id.
    const int automatic = menu->findData(QString());
    menu->setCurrentIndex(automatic);
    // Qt emits activated() for a user's choice but not for setCurrentIndex(), so the test emits it
    // itself.
    emit menu->activated(automatic);
    EXPECT_EQ(captioning->language(), "");
    EXPECT_EQ(remembered, "");

    // Nothing recognised here at all.
    speech->languages.clear();
    // A list that was read and found empty is another state than one not read yet: it brings the
    // warning, and even the automatic choice has nothing to fall back on.
    open();
    captioning->readLanguages();
    EXPECT_EQ(making->languageEntries(), (Entries{{"Automatic (system language)", ""}}));
    EXPECT_TRUE(shows("languageWarning"));
    EXPECT_EQ(text("languageWarning"),
              "This Mac can't recognise any language on its own. Captions can still be "
              "typed: + on the Captions track.");
    EXPECT_FALSE(create()->isEnabled());
}

// One sound track needs no question, none leaves nothing to listen to, and two bring up the menu.
TEST_F(CaptionsMaking, TheSoundToListenToIsAskedOnlyWhenThereIsAChoice)
{
    open({Kind::microphone});
    captioning->readLanguages();
    EXPECT_FALSE(shows("source"));
    EXPECT_FALSE(shows("noSound"));
    EXPECT_TRUE(create()->isEnabled());

    // The explicit {} means no sound tracks; leaving the argument out would give the default
    // microphone track. The languages are read as before, so it is the missing sound that turns
    // the button off.
    open({});
    captioning->readLanguages();
    EXPECT_TRUE(shows("noSound"));
    EXPECT_EQ(text("noSound"),
              "This recording has no sound. Captions can still be typed: + on the Captions track.");
    EXPECT_FALSE(create()->isEnabled());

    // The tracks are given with the sound first, yet the menu lists the microphone first and
    // starts on it: the order is the menu's own.
    open({Kind::sound, Kind::microphone});
    captioning->readLanguages();
    auto* source = part<QComboBox>("source");
    EXPECT_TRUE(shows("source"));
    ASSERT_EQ(source->count(), 2);
    EXPECT_EQ(source->itemText(0), RecordingCaptioning::label(Kind::microphone));
    EXPECT_EQ(source->itemText(1), RecordingCaptioning::label(Kind::sound));
    EXPECT_EQ(source->currentIndex(), 0);
    source->setCurrentIndex(1);
    emit source->activated(1);
    EXPECT_EQ(captioning->chosenSource(), Kind::sound);
}

// The question needs both the edited mark and at least one caption. The first two sessions each
// lack one of these and start at once; the third has both and asks.
TEST_F(CaptionsMaking, TypedCaptionsAreReplacedOnlyOnceTheUserSaysSo)
{
    using caption_testing::captionJson;
    speech->script = [](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> {
        // The second word starts at 0.7 s, where the first ends, and the two come out as one
        // caption, "go forward".
        return std::vector<RecordingCaptionWord>{{"go", 0.5, 0.7}, {"forward", 0.7, 1.1}};
    };
    const QJsonArray typed{captionJson(1, 2, {"typed", "words"})};

    // Made here and never changed: made again at once.
    open({Kind::microphone}, typed, false);
    captioning->readLanguages();
    create()->click();
    EXPECT_TRUE(captioning->isMaking());
    EXPECT_FALSE(replaceBox());
    ASSERT_TRUE(settles());

    // Changed by hand, but none left: made at once as well.
    open({Kind::microphone}, {}, true);
    captioning->readLanguages();
    create()->click();
    EXPECT_TRUE(captioning->isMaking());
    ASSERT_TRUE(settles());

    // Typed captions: asked first; Cancel keeps them and the session as they were.
    open({Kind::microphone}, typed, true);
    captioning->readLanguages();
    // Counted before the question, so that both answers are measured from it: Cancel adds no step,
    // Replace adds one.
    const std::size_t before = steps();
    create()->click();
    EXPECT_TRUE(captioning->confirmingReplace());
    EXPECT_FALSE(captioning->isMaking());
    QMessageBox* box = replaceBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Replace your captions?");
    EXPECT_EQ(box->informativeText(), "You changed these captions by hand. Making them again "
                                      "replaces them; Undo brings them back.");
    box->findChild<QPushButton*>("keep")->click();
    EXPECT_FALSE(captioning->confirmingReplace());
    EXPECT_EQ(captioning->phase(), Phase::ready());
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(RecordingCaptionOperations::track(*model).captions[0].text(), "typed words");

    // Replace makes them anew, one undo step.
    create()->click();
    ASSERT_TRUE(testing_support::waitUntil([this] { return replaceBox() != nullptr; }));
    replaceBox()->findChild<QPushButton*>("replace")->click();
    EXPECT_FALSE(captioning->confirmingReplace());
    EXPECT_TRUE(captioning->isMaking());
    ASSERT_TRUE(settles());
    // The whole replacement is one step, so a single Undo is enough to bring the typed captions
    // back.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(RecordingCaptionOperations::track(*model).captions[0].text(), "go forward");
}

// Follows a held run that is cancelled, then runs that fail, then a start that is turned down
// because of its language.
TEST_F(CaptionsMaking, TheStateAreaFollowsARun)
{
    // Making: the progress and Cancel in place of the button; Cancel brings the button back
    // without a failure.
    // The keyboard's focus goes with them, never on to the next control of the window.
    speech->hold = true;
    open();
    captioning->readLanguages();
    // Keyboard focus is reported only in an active window, so this test has to show and activate
    // the widget before it can check hasFocus().
    making->show();
    making->activateWindow();
    ASSERT_TRUE(testing_support::waitUntil([this] { return making->isActiveWindow(); }));
    create()->setFocus();
    create()->click();
    EXPECT_TRUE(shows("making"));
    EXPECT_FALSE(create()->isVisibleTo(making.get()));
    // The recogniser is held, so the progress stays at 0 and the text can be compared exactly.
    EXPECT_EQ(text("progressText"), "Writing the captions… 0 %");
    EXPECT_TRUE(part("cancel")->hasFocus());
    part<QPushButton>("cancel")->click();
    EXPECT_FALSE(shows("making"));
    EXPECT_TRUE(create()->isVisibleTo(making.get()));
    EXPECT_TRUE(create()->hasFocus());
    EXPECT_FALSE(shows("failure"));
    // Lets the cancelled recognition end before the runs below, which are not held and finish by
    // themselves.
    speech->release();

    // Each failure says why above the button.
    struct Case {
        RecordingCaptionError error;
        QString said;
    };
    const Case cases[] = {
        {RecordingCaptionError::failed(), "The captions couldn't be made. Try again."},
        {RecordingCaptionError::unavailable(),
         "Speech recognition isn't available on this Mac right now. Try again in a moment."},
    };
    speech->hold = false;
    for (const Case& c : cases) {
        // The script stays in `speech` after `cases` has gone out of scope, so the error is copied
        // into it.
        speech->script =
            [error = c.error](int) -> RecordingCaptionOutcome<std::vector<RecordingCaptionWord>> {
            return RecordingCaptionStop::of(error);
        };
        open();
        captioning->readLanguages();
        create()->click();
        ASSERT_TRUE(settles());
        EXPECT_EQ(captioning->phase(), Phase::failed(c.error));
        EXPECT_TRUE(shows("failure"));
        EXPECT_EQ(text("failure"), c.said);
        // The way to the system's settings belongs to a refused permission, not to these two
        // failures; the button stays usable for another try.
        EXPECT_FALSE(shows("openSystemSettings"));
        EXPECT_TRUE(create()->isVisibleTo(making.get()));
        EXPECT_TRUE(create()->isEnabled());
    }

    // A language this computer lacks: only the language's warning says so.
    open();
    captioning->readLanguages();
    captioning->setLanguage("de-DE");
    // Called on the session directly, as the button is disabled for this language.
    captioning->start();
    // Checked without waiting, because start() turns the language down before it returns. The
    // script's own error doesn't come up.
    EXPECT_EQ(captioning->phase(), Phase::failed(RecordingCaptionError::noLanguage("de-DE")));
    EXPECT_FALSE(shows("failure"));
    EXPECT_TRUE(shows("languageWarning"));
    EXPECT_FALSE(create()->isEnabled());
}

// Takes the permission from not yet asked through the open question to a refusal.
TEST_F(CaptionsMaking, ThePermissionIsAskedForAndARefusalStaysSaid)
{
    // The user has not decided yet, and no answer is laid ready, so the question stays open until
    // answer() is called.
    speech->status = RecordingSpeechAccess::undetermined;
    speech->prompt.reset();
    open();
    captioning->readLanguages();
    making->show();
    EXPECT_TRUE(shows("firstTime"));
    EXPECT_EQ(text("firstTime"), "The first time, macOS asks you to allow it.");
    create()->click();
    EXPECT_EQ(captioning->phase(), Phase::asking());
    EXPECT_TRUE(shows("asking"));
    EXPECT_FALSE(create()->isVisibleTo(making.get()));

    // The answer reaches the session within this call, so the new phase can be checked right after
    // it.
    speech->answer(RecordingSpeechAccess::refused);
    EXPECT_EQ(captioning->phase(), Phase::failed(RecordingCaptionError::refused()));
    EXPECT_FALSE(shows("asking"));
    EXPECT_FALSE(shows("firstTime"));
    EXPECT_TRUE(shows("failure"));
    EXPECT_EQ(text("failure"),
              "Speech recognition is off for Tavelin: turn it on in System Settings › Privacy & "
              "Security › Speech Recognition.");
    // Still said once the phase is ready again.
    captioning->cancel();
    EXPECT_EQ(captioning->phase(), Phase::ready());
    // The phase no longer holds a failure, so the text here must follow the refused permission
    // itself.
    EXPECT_TRUE(shows("failure"));
    ASSERT_TRUE(shows("openSystemSettings"));
    part<QPushButton>("openSystemSettings")->click();
    // The simulated desktop keeps the opened addresses in a list. It must not be empty, as back()
    // needs an element.
    ASSERT_FALSE(desktop().workspace().openedUrls().isEmpty());
    EXPECT_EQ(desktop().workspace().openedUrls().back().toString(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_SpeechRecognition");
}

TEST_F(CaptionsMaking, AppearingReadsTheLanguagesOnceAndTheWordsComeFromTheSettings)
{
    words = {"Acme", "WidgetCo"};
    open();
    EXPECT_FALSE(captioning->languages());
    making->show();
    // Showing the widget starts the reading by itself; the test doesn't call readLanguages(), and
    // waits for the list to arrive.
    ASSERT_TRUE(testing_support::waitUntil([this] { return captioning->languages().has_value(); }));
    EXPECT_FALSE(shows("looking"));
    making->hide();
    making->show();
    // Gives a second reading, had the second show() queued one, the chance to run before the count
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(speech->listed, 1);

    EXPECT_EQ(text("words"), "Words to recognise: 2");
    int shown = 0;
    // The handler is static and so shared by all these widgets. It refers to the local `shown`, so
    // it has to be taken away again before the test ends.
    RecordingCaptionsMaking::setShowSettings([&shown] { ++shown; });
    part<QPushButton>("changeWords")->click();
    RecordingCaptionsMaking::setShowSettings({});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(part<QPushButton>("changeWords")->toolTip(),
              "Names, brands and addresses to spell right: Settings › Tavelin Capture › Captions");
}

// Saves pictures to be looked at; apart from the run ending, the test checks only that each file
// could be written.
TEST_F(CaptionsMaking, Pictures)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    // Static as well, so it is cleared at the end, or panels of later tests would get this widget
    // too. The parent panel owns the widget made here.
    RecordingCaptionsPanel::setMaking(
        [](RecordingEditorModel& editor, QWidget* parent) -> QWidget* {
            return new RecordingCaptionsMaking(editor, RecordingCaptioning::of(editor), parent);
        });
    // Each picture gets a fresh panel. It is grabbed without being shown, so appeared() is called
    // by hand and the pending events are run before the grab.
    const auto picture = [this](const char* file) {
        RecordingCaptionsPanel panel(*model);
        panel.resize(300, 560);
        captioning->appeared();
        captioning->readLanguages();
        QCoreApplication::processEvents();
        EXPECT_TRUE(
            panel.grab().save(testing_support::buildPath(u"screenshots/") + QLatin1String(file)));
    };
    // Keeps the run in progress while the second picture is taken.
    speech->hold = true;
    open({Kind::microphone, Kind::sound});
    captioning->readLanguages();
    picture("captions-making-ready.png");
    captioning->start();
    picture("captions-making.png");
    speech->release();
    ASSERT_TRUE(settles());

    // With only English recognised and German remembered, the last picture shows the language that
    // can't be used.
    speech->languages = {"en-US"};
    remembered = "de-DE";
    open({Kind::microphone});
    picture("captions-making-unavailable.png");
    RecordingCaptionsPanel::setMaking({});
}

} // namespace captions_making_test
