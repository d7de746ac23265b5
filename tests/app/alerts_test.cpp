/*
 * Shows real QMessageBox widgets and measures their labels and frames to check how Alerts sizes
 * them. question() builds a box, Alerts::fitToText or Alerts::fitEveryBox fits it, and the test
 * measures it after showing it, since that is when the layout takes its size. onOneLine() and
 * titleNeeds() work out the expected sizes from font metrics, so those expectations follow the
 * font in use. The about box goes through the same checks in two languages. Two of the tests also
 * write pictures of their boxes to the build folder.
 */
#include "app/alerts.h"
#include "platform/bundle.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QLabel* textLabel(QMessageBox& box)
{
    // Qt gives the main label this object name inside the box. findChild returns null for a name
    // that matches nothing, and the tests dereference the result, so the spelling matters.
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}
QLabel* informativeLabel(QMessageBox& box)
{
    // Qt creates this label when the box gets a non-empty explanation, so call this only for a box
    // that has one.
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
}

// Whether `label` shows its (plain) text on one line: as wide as the text and one line high.
bool onOneLine(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    // Width alone would pass a wide label that still wraps, so the height is bounded too. With a
    // line spacing of 16 and no margins the limit is 32: one line of 16 passes, two lines of 32
    // fail.
    return label.contentsRect().width() >= metrics.horizontalAdvance(label.text()) &&
           label.heightForWidth(label.width()) < 2 * metrics.lineSpacing() +
                                                     label.contentsMargins().top() +
                                                     label.contentsMargins().bottom();
}

int titleNeeds(const QMessageBox& box, const QString& title)
{
    // The title is measured in the box's own font made bold, which is wider than the plain text,
    // and the allowance covers the rest of the title bar.
    QFont font = box.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + Alerts::titleBarAllowance;
}

// Offscreen pictures of the boxes, to look at.
void savePicture(QWidget& widget, const QString& name)
{
    QDir folder(testing_support::buildPath(u"screenshots"));
    // Making "." creates the folder itself along with any missing parents; save() would not create
    // them.
    folder.mkpath(QStringLiteral("."));
    widget.grab().save(folder.filePath(name + QStringLiteral(".png")));
}

// A question built as the program asks it: a short text over a longer explanation, two
// buttons, an empty title.
std::unique_ptr<QMessageBox> question(const QString& text, const QString& informative,
                                      const QStringList& buttons)
{
    auto box = std::make_unique<QMessageBox>();
    box->setText(text);
    box->setInformativeText(informative);
    for (const QString& title : buttons)
        box->addButton(title, QMessageBox::AcceptRole);
    return box;
}

TEST(AlertsTest, ShortTextsStayOnOneLine)
{
    // None of the boxes below is handed to fitToText, so their fit has to come from this single
    // call, made before they exist.
    Alerts::fitEveryBox();
    struct Case {
        const char* name;
        QString text;
        QString informative;
        QStringList buttons;
    };
    const Case cases[] = {
        {"restart question",
         "Restart Tavelin now?",
         "The new language takes effect when Tavelin restarts.",
         {"Restart Now", "Later"}},
        {"restart question in French",
         "Redémarrer Tavelin maintenant ?",
         "La nouvelle langue s’applique au redémarrage de Tavelin.",
         {"Redémarrer", "Plus tard"}},
        {"text longer than its explanation",
         "Tavelin couldn't read its settings file",
         "Sorry.",
         {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMessageBox> box = question(c.text, c.informative, c.buttons);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        EXPECT_TRUE(onOneLine(*textLabel(*box)));
        EXPECT_TRUE(onOneLine(*informativeLabel(*box)));
        savePicture(*box, QStringLiteral("alert - ") + QString::fromLatin1(c.name));
    }
}

TEST(AlertsTest, ALongExplanationWrapsAtTheWidestLine)
{
    const std::unique_ptr<QMessageBox> box = question(
        QStringLiteral("Tavelin couldn't read its settings file"),
        QStringLiteral("Tavelin started with its default settings. The original file was kept as "
                       "“config.broken-2024-05-01.json”, so nothing is lost."),
        {QStringLiteral("OK"), QStringLiteral("Show in Finder")});
    Alerts::fitToText(*box);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QLabel& informative = *informativeLabel(*box);
    EXPECT_FALSE(onOneLine(informative));
    // The wrapped label may be up to 39 pixels wider than the limit but not narrower, so a box
    // that wraps too early fails just like one that keeps growing with its text.
    EXPECT_GE(informative.width(), Alerts::maximumTextWidth);
    EXPECT_LT(informative.width(), Alerts::maximumTextWidth + 40);
    // All of it shows.
    EXPECT_GE(informative.height(), informative.heightForWidth(informative.width()));
}

TEST(AlertsTest, TheBoxIsWideEnoughForItsTitle)
{
    // The title bar also holds the window's icon and buttons: a box no wider than its title
    // would show it cut.
    const QString title = QStringLiteral("About Tavelin Capture, the screen recorder of the suite");
    const std::unique_ptr<QMessageBox> box =
        question(QStringLiteral("Tavelin Capture"), QStringLiteral("Version 1"), {"OK"});
    box->setWindowTitle(title);
    Alerts::fitToText(*box);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_GE(box->width(), titleNeeds(*box, title));

    // An untitled box is titled with the program's name.
    const std::unique_ptr<QMessageBox> untitled = question(QStringLiteral("?"), QString(), {"OK"});
    Alerts::fitToText(*untitled);
    untitled->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(untitled.get()));
    EXPECT_GE(untitled->width(), titleNeeds(*untitled, QApplication::applicationDisplayName()));
}

TEST(AlertsTest, FittingSurvivesTheBoxChangingItsParts)
{
    // Setting an icon or an explanation rebuilds the box's layout; shown again, it is fitted
    // again, with no leftovers of the first time.
    const std::unique_ptr<QMessageBox> box =
        question(QStringLiteral("Restart Tavelin now?"), QString(), {"Later"});
    Alerts::fitToText(*box);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    box->hide();
    box->setIcon(QMessageBox::Warning);
    box->setInformativeText(QStringLiteral("The new language takes effect when Tavelin restarts."));
    box->show();
    // The explanation was added after fitToText, so this holds only if the second show fits the
    // box again.
    EXPECT_TRUE(onOneLine(*informativeLabel(*box)));
    const int width = box->width();
    box->hide();
    box->show();
    // Nothing changed between these two shows, so a fit that builds on the previous one would show
    // up here as a different width.
    EXPECT_EQ(box->width(), width);
}

TEST(AlertsTest, ABoxAlreadyOnScreenIsFittedAtOnce)
{
    const std::unique_ptr<QMessageBox> box =
        question(QStringLiteral("Restart Tavelin now?"),
                 QStringLiteral("The new language takes effect when Tavelin restarts."), {"Later"});
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    Alerts::fitToText(*box);
    // Polls instead of checking once, because the new size may arrive only after further events
    // have run.
    EXPECT_TRUE(testing_support::waitUntil([&] { return onOneLine(*informativeLabel(*box)); }));
}

TEST(AlertsTest, AboutShowsNameVersionAndBuild)
{
    const platform::Bundle bundle(
        QStringLiteral("app.tavelin.capture"), QStringLiteral("Tavelin Capture"),
        QStringLiteral("1.4.2"), QStringLiteral("/usr/bin/tavelin-capture"), QStringLiteral("345"));
    struct Case {
        const char* language;
        const char* translation;
        QString title;
        QString version;
    };
    const Case cases[] = {
        {"English", nullptr, "About Tavelin Capture", "Version 1.4.2 (build 345)"},
        {"French", ":/i18n/tavelin_fr.qm", "À propos de Tavelin Capture",
         "Version 1.4.2 (compilation 345)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QTranslator translator;
        // Without a translation file the source texts are used, and those are English.
        if (c.translation) {
            ASSERT_TRUE(translator.load(QString::fromLatin1(c.translation)));
            QCoreApplication::installTranslator(&translator);
        }
        const std::unique_ptr<QMessageBox> about = Alerts::makeAbout(c.title, bundle);
        // The translator goes before any text is read, so makeAbout has to store the texts already
        // translated.
        QCoreApplication::removeTranslator(&translator);
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
        EXPECT_EQ(about->windowTitle(), c.title);
        EXPECT_EQ(textLabel(*about)->text(), QStringLiteral("<b>Tavelin Capture</b>"));
        EXPECT_EQ(about->informativeText(), c.version);
        EXPECT_FALSE(about->iconPixmap().isNull());
        // The main text is rich text, and onOneLine would measure its tags as letters, so the
        // plain explanation is the one checked.
        EXPECT_TRUE(onOneLine(*informativeLabel(*about)));
        EXPECT_GE(about->width(), titleNeeds(*about, c.title));
        savePicture(*about, QStringLiteral("about - ") + QString::fromLatin1(c.language));
    }
}

} // namespace
