#include "recorder/ui/recording_captions_section.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

class RecordingCaptionsSectionTest : public testing_support::SimDesktopTest {
protected:
    PrefsStore store{platform().scheduler()};
    std::unique_ptr<QGroupBox> section;
    int writes = 0;

    RecordingCaptionsSectionTest()
    {
        QObject::connect(&store, &PrefsStore::configChanged, [this] { ++writes; });
    }
    void open() { section.reset(RecordingCaptionsSection::make(store)); }
    QPlainTextEdit* field() const
    {
        return section->findChild<QPlainTextEdit*>(QStringLiteral("captionWords"));
    }
    QStringList stored() const { return store.config().recording.captionWords; }
    void setStored(const QStringList& words)
    {
        store.update([&words](AppPrefs& config) { config.recording.captionWords = words; });
    }
};

// The field shows the stored list, one a line, and follows it until the user types.
TEST_F(RecordingCaptionsSectionTest, ShowsTheStoredWordsUntilTheUserTypes)
{
    setStored({"Acme", "WidgetCo"});
    open();
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->toPlainText(), "Acme\nWidgetCo");
    EXPECT_EQ(field()->accessibleName(), "Words to recognise");
    setStored({"Tavelin"});
    EXPECT_EQ(field()->toPlainText(), "Tavelin");
    field()->setPlainText("Ostrevin\n\n");
    setStored({"Other"});
    EXPECT_EQ(field()->toPlainText(), "Ostrevin\n\n");
}

// Each edit keeps what was typed in the field and stores the parsed list, only when it differs.
TEST_F(RecordingCaptionsSectionTest, EachEditStoresTheCleanedListOnlyWhenItChanges)
{
    QStringList many;
    for (int i = 0; i < 101; ++i)
        many << QStringLiteral("word %1").arg(i);
    struct Step {
        QString typed;
        QStringList stored;
        bool written;
    };
    const Step steps[] = {
        {"Acme", {"Acme"}, true},
        {"Acme\nacme", {"Acme"}, false}, // a repeat in other letter case
        {"  Acme \n\n\tWidgetCo  ", {"Acme", "WidgetCo"}, true},
        {"  Acme \n\n\tWidgetCo  \n", {"Acme", "WidgetCo"}, false}, // a trailing line feed
        {"Acme\nWidgetCo\nACME", {"Acme", "WidgetCo"}, false},
        {"Acme\nWidgetCo\nacme", {"Acme", "WidgetCo"}, false}, // only the repeat's case changed
        {"Acme, WidgetCo", {"Acme, WidgetCo"}, true},          // a comma is no separator
        {many.join('\n'), many.mid(0, 100), true},
        {"", {}, true},
    };
    open();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed.left(40).toStdString());
        const int before = writes;
        field()->setPlainText(step.typed);
        EXPECT_EQ(field()->toPlainText(), step.typed);
        EXPECT_EQ(stored(), step.stored);
        EXPECT_EQ(writes, before + (step.written ? 1 : 0));
    }
}

// Shown anew, the section shows the stored list in its cleaned form.
TEST_F(RecordingCaptionsSectionTest, AFreshSectionShowsTheCleanedList)
{
    open();
    field()->setPlainText("Acme\n\n  acme\nWidgetCo  ");
    open();
    EXPECT_EQ(field()->toPlainText(), "Acme\nWidgetCo");
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    section->resize(420, section->sizeHint().height());
    EXPECT_TRUE(section->grab().save(
        testing_support::buildPath(u"screenshots/recorder-captions-section.png")));
}

} // namespace
