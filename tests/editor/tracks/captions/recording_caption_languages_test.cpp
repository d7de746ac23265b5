// Caption languages resolved among the recognition locales, named and ordered.
#include "editor/tracks/captions/recording_caption_languages.h"

#include "core/app_language.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(RecordingCaptionLanguages, AWantedLanguageFindsTheNearestLocale)
{
    const QStringList english{"en-US", "en-GB", "en-AU"};
    struct Case {
        const char* wanted;
        QStringList available;
        QStringList preferred;
        std::optional<QString> expected;
    };
    // The usual region goes before the order of the list: "fr" takes fr-FR from second place. With
    // no usual one there, as for fr-CH and fr-CA, the first in the list does not win either. Case,
    // underscores and the script in "zh-Hans-CN" do not hinder a match, and the answer is spelled
    // as in the list, "zh_CN". An empty wish turns to the preferred languages, where de-AT leads
    // to de-DE.
    const Case cases[] = {
        {"en_GB", english, {}, QString("en-GB")},
        {"en", english, {}, QString("en-US")},
        {"en-IE", english, {}, QString("en-US")},
        {"EN-us", {"en-US"}, {}, QString("en-US")},
        {"fr", {"fr-CA", "fr-FR"}, {}, QString("fr-FR")},
        {"fr", {"fr-CH", "fr-CA"}, {}, QString("fr-CA")},
        {"pt", {"pt-PT"}, {}, QString("pt-PT")},
        {"nl", english, {}, std::nullopt},
        {"", {"de-CH", "de-DE"}, {"de-AT"}, QString("de-DE")},
        {"zh-Hans-CN", {"zh-TW", "zh_CN"}, {}, QString("zh_CN")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingCaptionLanguages::resolve(c.wanted, c.available, c.preferred), c.expected) << c.wanted;
    EXPECT_EQ(RecordingCaptionLanguages::usualRegion("fr"), "FR");
    // The region cannot be had by raising the language's own letters, which would work for "fr"
    // but give "CA" here.
    EXPECT_EQ(RecordingCaptionLanguages::usualRegion("ca"), "ES");
}

TEST(RecordingCaptionLanguages, NamesAndTheirOrder)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QString german = RecordingCaptionLanguages::name("de-DE", french);
    ASSERT_FALSE(german.isEmpty());
    EXPECT_TRUE(german.front().isUpper()) << german.toStdString();
    EXPECT_EQ(RecordingCaptionLanguages::name("fr-FR", french), QStringLiteral("Français (France)"));
    EXPECT_TRUE(RecordingCaptionLanguages::name("en-US", QLocale(QLocale::English)).contains("English (United States)"));
    // For a code that names no known language, the code itself is shown with its first letter
    // raised.
    EXPECT_EQ(RecordingCaptionLanguages::name("xx-QQ", QLocale(QLocale::English)), "Xx-QQ");
    // The order is that of the shown names, English, French, German; by code de-DE would come
    // first.
    EXPECT_EQ(RecordingCaptionLanguages::sorted({"fr-FR", "en-US", "de-DE"}, QLocale(QLocale::English)),
              (QStringList{"en-US", "fr-FR", "de-DE"}));
}

// For the tests that reach beyond their own variables, to the running interface language and the
// stored choice.
class CaptionLanguageMemory : public testing_support::SimDesktopTest {};

TEST_F(CaptionLanguageMemory, NamesAreInTheInterfaceLanguage)
{
    // The language is shared by the whole program, so it is put back at the end. The checks
    // between are EXPECTs, which let the test go on to that line even when they fail.
    const AppLanguage::Value was = AppLanguage::running();
    AppLanguage::setRunning(AppLanguage::french);
    EXPECT_EQ(RecordingCaptionLanguages::name("fr-FR"), QStringLiteral("Français (France)"));
    AppLanguage::setRunning(AppLanguage::english);
    EXPECT_EQ(RecordingCaptionLanguages::name("fr-FR"), QStringLiteral("French (France)"));
    AppLanguage::setRunning(was);
}

TEST_F(CaptionLanguageMemory, TheChoiceIsRemembered)
{
    const RecordingCaptionLanguageMemory memory = RecordingCaptionLanguageMemory::defaults();
    // Empty stands for no choice, both before anything is saved and after an empty one is.
    EXPECT_EQ(memory.load(), "");
    memory.save("fr-CA");
    EXPECT_EQ(memory.load(), "fr-CA");
    memory.save("");
    EXPECT_EQ(memory.load(), "");
}
