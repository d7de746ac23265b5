// Every panel of the editor's sidebar laid out in its 286-point column with the window at its
// smallest, in English and in French: no text a user must read and no control is cut off.
#include "editor/editor_packages.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_editor_window.h"
#include "editor/ui/recording_sidebar.h"
#include "editor/ui/sidebar_fit.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

namespace sidebar_fit_test {

using Tab = RecordingEditorSidebar;

class SidebarFitTest : public testing_support::SimDesktopTest {
protected:
    // The registered panels outlive a test, so they are cleared for the next one; this body runs
    // before the members are destroyed.
    ~SidebarFitTest() override { RecordingEditorPanels::reset(); }

    // Opens the package through the controller, waits until its model is loaded and shows the
    // window at its minimum size. Returns null, with a failure recorded, when the controller has
    // no window for the package.
    RecordingEditorWindow* openSmallest(const QString& package)
    {
        controller_.open(QUrl::fromLocalFile(package), false);
        RecordingEditorWindow* window = controller_.window(package);
        EXPECT_TRUE(window);
        if (!window)
            return nullptr;
        EXPECT_TRUE(testing_support::waitUntil([&] { return window->model().isLoaded(); }));
        window->resize(window->minimumSize());
        window->show();
        return window;
    }

    // A picture of the window, to look at.
    static void shot(QWidget& window, const QString& name)
    {
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        window.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
    }

    RecordingEditorController controller_;
    editor_testing::InstalledLibrary library_{root()};
};

TEST_F(SidebarFitTest, EveryPanelFitsTheColumnInEnglishAndFrench)
{
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "in French" : "in English");
        QTranslator translator;
        if (french) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/tavelin_fr.qm")));
            // Installed before the window is built, so that its texts are made in French. The
            // default locale changes with it, as numbers are formatted by the locale and not by
            // the translator.
            QCoreApplication::installTranslator(&translator);
            QLocale::setDefault(QLocale(QLocale::French));
        }
        // Each language gets a package of its own, so nothing added in the first round is there in
        // the second.
        const QString package = editor_testing::makePackage(root(), french ? "Rangée" : "Fitted", 6);
        RecordingEditorWindow* window = openSmallest(package);
        ASSERT_TRUE(window);
        RecordingEditorModel& model = window->model();
        auto* column = window->findChild<RecordingSidebarView*>();
        ASSERT_TRUE(column);
        // What is cut once the column's layout has settled: a panel lays its rows out on the
        // turns of the event loop after it shows.
        const auto cuts = [&] {
            // Polls until nothing is cut and ignores the wait's own result: after ten seconds the
            // last list found is returned, and the failed comparison then names what is still cut.
            QStringList found;
            testing_support::waitUntil(
                [&] {
                    found = editor_testing::sidebarCuts(*column);
                    return found.isEmpty();
                },
                std::chrono::seconds(10));
            return found;
        };
        const std::vector<Tab> tabs = column->strip().tabs();
        // An empty list would let the loop below pass without measuring anything.
        EXPECT_FALSE(tabs.empty());
        for (const Tab tab : tabs) {
            model.setSidebar(tab);
            QApplication::processEvents();
            EXPECT_EQ(cuts(), QStringList()) << "tab " << int(tab);
            shot(*window, QStringLiteral("sidebar-fit-%1-tab%2").arg(french ? "fr" : "en").arg(int(tab)));
        }
        // The captions tab with captions made, as after "Create captions" or "Done".
        RecordingCaptionOperations::addCaption(model, 0.5, 2.5);
        // Read back for the id of the caption just made, which typing its text needs.
        const RecordingCaptionTrack captions = RecordingCaptionOperations::track(model);
        ASSERT_FALSE(captions.captions.empty());
        RecordingCaptionOperations::typeCaption(model, captions.captions.front().id, QStringLiteral("Hello there"));
        model.setSidebar(Tab::captions);
        QApplication::processEvents();
        EXPECT_EQ(cuts(), QStringList()) << "the captions tab with captions";
        shot(*window, QStringLiteral("sidebar-fit-%1-captions").arg(french ? "fr" : "en"));
        // The inspectors of a text, a mask and an image overlay, each selected as it is made.
        model.seek(1);
        RecordingTextOperations::addText(model);
        QApplication::processEvents();
        // Making the text has selected it, and the column has turned to its inspector. Without
        // this check the next line could pass on the tab shown before.
        EXPECT_EQ(column->content(), RecordingSidebarRules::Content::text);
        EXPECT_EQ(cuts(), QStringList()) << "the text inspector";
        shot(*window, QStringLiteral("sidebar-fit-%1-text").arg(french ? "fr" : "en"));
        model.seek(3.5);
        RecordingMaskOperations::addMask(model);
        QApplication::processEvents();
        EXPECT_EQ(column->content(), RecordingSidebarRules::Content::mask);
        EXPECT_EQ(cuts(), QStringList()) << "the mask inspector";
        shot(*window, QStringLiteral("sidebar-fit-%1-mask").arg(french ? "fr" : "en"));
        // A small picture written under the test's root, as addImage takes a file's path.
        QImage logo(120, 80, QImage::Format_RGB32);
        logo.fill(Qt::darkCyan);
        const QString picture = QDir(root()).filePath(QStringLiteral("logo-%1.png").arg(french ? "fr" : "en"));
        ASSERT_TRUE(logo.save(picture));
        // addImage reports through its callback, which sets this flag by reference, so the flag
        // must live until the wait below has seen it. The callback's id isn't looked at: the
        // column's content shows whether an image was added.
        bool added = false;
        RecordingImageOperations::addImage(model, picture, 2.0, std::nullopt, std::nullopt,
                                           [&](std::optional<QUuid>) { added = true; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return added; }));
        QApplication::processEvents();
        EXPECT_EQ(column->content(), RecordingSidebarRules::Content::image);
        EXPECT_EQ(cuts(), QStringList()) << "the image inspector";
        shot(*window, QStringLiteral("sidebar-fit-%1-image").arg(french ? "fr" : "en"));
        model.showExport();
        QApplication::processEvents();
        EXPECT_EQ(cuts(), QStringList()) << "the export panel";
        shot(*window, QStringLiteral("sidebar-fit-%1-export").arg(french ? "fr" : "en"));
        // Closed while its language is still installed; removing a translator sends a language
        // change to the windows still there.
        window->close();
        QApplication::processEvents();
        if (french) {
            QCoreApplication::removeTranslator(&translator);
            // The default locale belongs to the process and would otherwise stay French for later
            // tests.
            QLocale::setDefault(QLocale(QLocale::English));
        }
    }
}

} // namespace sidebar_fit_test
