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
#include "support/test_support.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

namespace sidebar_fit_test {

using Tab = RecordingEditorSidebar;

class SidebarFitTest : public testing_support::SimDesktopTest {
protected:
    ~SidebarFitTest() override { RecordingEditorPanels::reset(); }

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

    // What of the shown panel is cut off, one line each: a text wider than its label or button,
    // a control reaching past the column or past a box around it, a box scrolling sideways.
    static QStringList cuts(QWidget& column)
    {
        QStringList found;
        const auto name = [](const QWidget* w) {
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(w))
                text = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                text = button->text();
            else if (const auto* combo = qobject_cast<const QComboBox*>(w))
                text = combo->currentText();
            return QStringLiteral("%1 \"%2\" (%3)")
                .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40), w->objectName());
        };
        for (QWidget* w : column.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&column) || w->width() <= 0)
                continue;
            // A tile that draws its own name says whether the name is whole.
            if (w->property("labelCut").toBool())
                found << name(w) + QStringLiteral(" shows its name cut");
            if (const auto* area = qobject_cast<const QScrollArea*>(w))
                if (area->horizontalScrollBar()->isVisible())
                    found << name(w) + QStringLiteral(" scrolls sideways");
            const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                                 qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w);
            if (!control || qobject_cast<QScrollBar*>(w))
                continue;
            // Inside every box around it, across (a scrolled box may hold more than it shows
            // down, not across).
            const QRect own(w->mapTo(&column, QPoint(0, 0)), w->size());
            for (QWidget* box = w->parentWidget(); box; box = box->parentWidget()) {
                const QRect around(box->mapTo(&column, QPoint(0, 0)), box->size());
                if (own.left() < around.left() - 1 || own.right() > around.right() + 1) {
                    found << name(w) + QStringLiteral(" reaches past %1 (%2..%3 in %4..%5)")
                                           .arg(QString::fromLatin1(box->metaObject()->className()))
                                           .arg(own.left())
                                           .arg(own.right())
                                           .arg(around.left())
                                           .arg(around.right());
                    break;
                }
                if (box == &column)
                    break;
            }
            // Its text whole: one line that fits, or wrapped.
            if (const auto* label = qobject_cast<const QLabel*>(w)) {
                if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                    label->sizeHint().width() > label->width() + 1)
                    found << name(w) + QStringLiteral(" is cut: %1 of %2").arg(label->width()).arg(label->sizeHint().width());
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
                // (A tile drawing its own name fits it to its size and says so, above.)
                if (!button->text().isEmpty() && !button->property("labelCut").isValid() &&
                    button->sizeHint().width() > button->width() + 1)
                    found << name(w) + QStringLiteral(" is cut: %1 of %2").arg(button->width()).arg(button->sizeHint().width());
            } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
                if (combo->minimumSizeHint().width() > combo->width() + 1)
                    found << name(w) + QStringLiteral(" is cut: %1 of %2").arg(combo->width()).arg(combo->minimumSizeHint().width());
            }
        }
        return found;
    }

    // A picture of the window, to look at.
    static void shot(QWidget& window, const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAVELIN_SCREENSHOT_DIR));
        window.grab().save(QStringLiteral(TAVELIN_SCREENSHOT_DIR "/%1.png").arg(name));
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
            QCoreApplication::installTranslator(&translator);
            QLocale::setDefault(QLocale(QLocale::French));
        }
        const QString package = editor_testing::makePackage(root(), french ? "Rangée" : "Fitted", 6);
        RecordingEditorWindow* window = openSmallest(package);
        ASSERT_TRUE(window);
        RecordingEditorModel& model = window->model();
        auto* column = window->findChild<RecordingSidebarView*>();
        ASSERT_TRUE(column);
        const std::vector<Tab> tabs = column->strip().tabs();
        EXPECT_FALSE(tabs.empty());
        for (const Tab tab : tabs) {
            model.setSidebar(tab);
            QApplication::processEvents();
            EXPECT_EQ(cuts(*column), QStringList()) << "tab " << int(tab);
            shot(*window, QStringLiteral("sidebar-fit-%1-tab%2").arg(french ? "fr" : "en").arg(int(tab)));
        }
        // The captions tab with captions made, as after "Create captions" or "Done".
        RecordingCaptionOperations::addCaption(model, 0.5, 2.5);
        const RecordingCaptionTrack captions = RecordingCaptionOperations::track(model);
        ASSERT_FALSE(captions.captions.empty());
        RecordingCaptionOperations::typeCaption(model, captions.captions.front().id, QStringLiteral("Hello there"));
        model.setSidebar(Tab::captions);
        QApplication::processEvents();
        EXPECT_EQ(cuts(*column), QStringList()) << "the captions tab with captions";
        shot(*window, QStringLiteral("sidebar-fit-%1-captions").arg(french ? "fr" : "en"));
        // The inspectors of a text, a mask and an image overlay, each selected as it is made.
        model.seek(1);
        RecordingTextOperations::addText(model);
        QApplication::processEvents();
        EXPECT_EQ(column->content(), RecordingSidebarRules::Content::text);
        EXPECT_EQ(cuts(*column), QStringList()) << "the text inspector";
        shot(*window, QStringLiteral("sidebar-fit-%1-text").arg(french ? "fr" : "en"));
        model.seek(3.5);
        RecordingMaskOperations::addMask(model);
        QApplication::processEvents();
        EXPECT_EQ(column->content(), RecordingSidebarRules::Content::mask);
        EXPECT_EQ(cuts(*column), QStringList()) << "the mask inspector";
        shot(*window, QStringLiteral("sidebar-fit-%1-mask").arg(french ? "fr" : "en"));
        QImage logo(120, 80, QImage::Format_RGB32);
        logo.fill(Qt::darkCyan);
        const QString picture = QDir(root()).filePath(QStringLiteral("logo-%1.png").arg(french ? "fr" : "en"));
        ASSERT_TRUE(logo.save(picture));
        bool added = false;
        RecordingImageOperations::addImage(model, picture, 2.0, std::nullopt, std::nullopt,
                                           [&](std::optional<QUuid>) { added = true; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return added; }));
        QApplication::processEvents();
        EXPECT_EQ(column->content(), RecordingSidebarRules::Content::image);
        EXPECT_EQ(cuts(*column), QStringList()) << "the image inspector";
        shot(*window, QStringLiteral("sidebar-fit-%1-image").arg(french ? "fr" : "en"));
        model.showExport();
        QApplication::processEvents();
        EXPECT_EQ(cuts(*column), QStringList()) << "the export panel";
        shot(*window, QStringLiteral("sidebar-fit-%1-export").arg(french ? "fr" : "en"));
        window->close();
        QApplication::processEvents();
        if (french) {
            QCoreApplication::removeTranslator(&translator);
            QLocale::setDefault(QLocale(QLocale::English));
        }
    }
}

} // namespace sidebar_fit_test
