// The keys inspector and the keys row on a loaded project: making the keys, the settings and
// the look through the inspector's controls, the selected segment, and selecting, moving and
// trimming on the row; a frame with a chord drawn.
#include "editor/tracks/keys/ui/recording_keys_panel.h"
#include "editor/tracks/keys/ui/recording_keys_row.h"

#include "editor/editor_packages.h"
#include "editor/ui/sidebar_fit.h"
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_keys_operations.h"
#include "editor/tracks/keys/recording_keys_painter.h"
#include "editor/tracks/text/recording_text_fonts.h"
#include "editor/ui/controls/recording_colour_well.h"
#include "platform/key_codes.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include "../key_packages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <gtest/gtest.h>

namespace ops = RecordingKeysOperations;
namespace key = platform::key_code;

namespace {

template <typename Widget> Widget* named(QWidget& panel, const QString& text)
{
    for (Widget* each : panel.findChildren<Widget*>()) {
        if constexpr (std::is_same_v<Widget, QSlider> || std::is_same_v<Widget, QToolButton> || std::is_same_v<Widget, QCheckBox>) {
            if (each->accessibleName() == text)
                return each;
        } else if (each->text() == text) {
            return each;
        }
    }
    return nullptr;
}

// Where a picture is kept to look at: the build's screenshots folder.
QString shot(const char* name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    return QDir(testing_support::buildPath(u"screenshots")).filePath(QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

class KeysPanel : public testing_support::SimDesktopTest {
protected:
    void TearDown() override
    {
        RecordingKeyNames::setNaming(RecordingKeyNames::Naming::pc);
        testing_support::SimDesktopTest::TearDown();
    }
    std::unique_ptr<RecordingEditorModel> open(const std::optional<QString>& layout = QStringLiteral("com.apple.keylayout.US"),
                                               bool down = true)
    {
        std::vector<RecordingKeysTrack::Press> presses;
        for (double t : {1.0, 3.0}) {
            RecordingKeysTrack::Press press;
            press.t = t;
            press.code = key::s;
            press.characters = QStringLiteral("s");
            press.modifiers = RecordingKeyModifiers::control | RecordingKeyModifiers::shift;
            press.down = down;
            presses.push_back(press);
        }
        const QString package = key_packages::withKeys(root(), QStringLiteral("Panel %1").arg(++opened_), 6, presses, {}, layout);
        return editor_testing::loadedModel(package);
    }

private:
    int opened_ = 0;
};

TEST_F(KeysPanel, withoutAKeyPressedTheMakingSettingsStayAsStored)
{
    auto editor = open(QStringLiteral("com.apple.keylayout.US"), false);
    ASSERT_TRUE(editor->isLoaded());
    ASSERT_FALSE(editor->hasKeys());
    RecordingKeysPanel panel(*editor);
    panel.show();
    auto* all = named<QRadioButton>(panel, "All keys");
    all->click();
    EXPECT_EQ(ops::track(*editor).mode, RecordingKeysMode::shortcuts);
    EXPECT_FALSE(all->isChecked());
    QSlider* grouping = named<QSlider>(panel, "Keys pressed within this time show together");
    grouping->setValue(grouping->maximum());
    EXPECT_EQ(ops::track(*editor).grouping, RecordingKeysEdits::defaultGrouping);
    EXPECT_FALSE(editor->canUndo());
}

TEST_F(KeysPanel, makesTheKeysAndEditsTheirLook)
{
    auto editor = open();
    ASSERT_TRUE(editor->isLoaded());
    RecordingKeysPanel panel(*editor);
    panel.resize(300, 1100);
    panel.show();

    QPushButton* make = named<QPushButton>(panel, "Show keys");
    ASSERT_TRUE(make);
    EXPECT_FALSE(named<QSlider>(panel, "Size")->isVisibleTo(&panel));
    make->click();
    EXPECT_EQ(ops::track(*editor).segments.size(), 2u);
    EXPECT_FALSE(make->isVisibleTo(&panel));
    EXPECT_TRUE(named<QPushButton>(panel, "Show keys again")->isVisibleTo(&panel));
    EXPECT_TRUE(named<QSlider>(panel, "Size")->isVisibleTo(&panel));

    // Settings and look, each one undo step.
    named<QRadioButton>(panel, "All keys")->click();
    EXPECT_EQ(ops::track(*editor).mode, RecordingKeysMode::all);
    QSlider* grouping = named<QSlider>(panel, "Keys pressed within this time show together");
    grouping->setValue(grouping->maximum());
    EXPECT_EQ(ops::track(*editor).grouping, 2);
    EXPECT_EQ(ops::track(*editor).segments.size(), 2u); // the presses are 2 s apart
    named<QToolButton>(panel, "Top left")->click();
    EXPECT_EQ(ops::track(*editor).look.place, RecordingKeysLook::Place::topLeft);
    named<QCheckBox>(panel, "Modifier keys as symbols (\u2318 \u2325 \u21E7 \u2303)")->click();
    EXPECT_FALSE(ops::track(*editor).look.modifierSymbols);
    editor->undo();
    EXPECT_TRUE(ops::track(*editor).look.modifierSymbols);

    // The selected segment's caps and its deletion.
    const QUuid first = ops::track(*editor).segments[0].id;
    editor->select(RecordingEditorModel::Selection::key, first);
    // The simulated desktop names keys as the Mac does.
    EXPECT_TRUE(named<QLabel>(panel, "\u2303\u21E7S"));
    panel.grab().save(shot("keys_panel"));
    named<QPushButton>(panel, "Delete")->click();
    EXPECT_EQ(ops::track(*editor).segments.size(), 1u);
    EXPECT_TRUE(ops::track(*editor).edited);
    EXPECT_TRUE(named<QLabel>(panel, "Making them again replaces what you changed on the track. Undo brings it back.")
                    ->isVisibleTo(&panel));
}

TEST_F(KeysPanel, picksTheLettersFontAndTheColours)
{
    auto editor = open();
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    RecordingKeysPanel panel(*editor);
    auto* font = panel.findChild<QComboBox*>("font");
    ASSERT_TRUE(font);

    // The desktop's designs first, the stored family when it is missing, then the installed ones.
    EXPECT_EQ(font->currentText(), RecordingTextFonts::label(QString()));
    const int installed = font->count();
    ASSERT_FALSE(RecordingTextFonts::families().isEmpty());
    const QString family = RecordingTextFonts::families().first();
    font->setCurrentIndex(font->findData(family));
    emit font->activated(font->currentIndex());
    EXPECT_EQ(ops::track(*editor).look.font, family);
    EXPECT_EQ(font->count(), installed);
    ops::changeKeysLook(*editor, false, [](RecordingKeysLook& look) { look.font = QStringLiteral("No Such Face"); });
    EXPECT_EQ(font->count(), installed + 1);
    EXPECT_EQ(font->currentText(), "No Such Face (not on this Mac)");
    editor->undo();
    EXPECT_EQ(font->currentText(), family);

    // A swatch is one step and is the only one outlined; a colour the well shows is the look's
    // at once and one step with the next.
    const std::vector<RecordingColour>& presets = RecordingColour::palette();
    auto* third = panel.findChild<QToolButton*>("colour-3");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->accessibleName(), presets[3].hex());
    third->click();
    EXPECT_EQ(ops::track(*editor).look.colour, presets[3]);
    int outlined = 0;
    for (int i = 0; i < 16; ++i)
        outlined += panel.findChild<QToolButton*>(QStringLiteral("colour-%1").arg(i))->isChecked() ? 1 : 0;
    EXPECT_EQ(outlined, 1);
    auto* letters = panel.findChild<RecordingColourWell*>("well-colour");
    auto* caps = panel.findChild<RecordingColourWell*>("well-backgroundColour");
    ASSERT_TRUE(letters && caps);
    emit letters->picked(presets[5].toColor());
    emit letters->picked(QColor(10, 20, 30));
    EXPECT_EQ(ops::track(*editor).look.colour, RecordingColour::fromColor(QColor(10, 20, 30)));
    EXPECT_FALSE(third->isChecked());
    emit caps->picked(QColor(200, 0, 0));
    EXPECT_EQ(caps->colour(), RecordingColour::fromColor(QColor(200, 0, 0)).toColor());
    editor->endChange();
    editor->undo();
    EXPECT_EQ(ops::track(*editor).look.colour, presets[3]);
    EXPECT_EQ(ops::track(*editor).look.backgroundColour, RecordingKeysLook().backgroundColour);
    EXPECT_TRUE(third->isChecked());
    panel.resize(320, 1500);
    panel.show();
    panel.grab().save(shot("keys_panel_look"));
}

TEST_F(KeysPanel, theRowSelectsMovesAndTrimsSegments)
{
    auto editor = open();
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    RecordingKeysRow row(*editor);
    row.resize(800, 30);
    row.setScale(100);
    row.show();
    ASSERT_EQ(row.pieces().size(), 2u);
    EXPECT_TRUE(RecordingKeysRows::shown(*editor));

    // Segments 1…2.5 and 3…4.5: the first block spans x 114…264.
    const QUuid first = ops::track(*editor).segments[0].id;
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(180, 15));
    EXPECT_EQ(editor->selected(RecordingEditorModel::Selection::key), first);
    row.grab().save(shot("keys_row"));

    // A drag of 20 points is 0.2 s.
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(180, 15));
    QTest::mouseMove(&row, QPoint(190, 15));
    QTest::mouseMove(&row, QPoint(200, 15));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(200, 15));
    EXPECT_NEAR(ops::track(*editor).segments[0].start, 1.2, 1e-9);
    EXPECT_TRUE(ops::track(*editor).edited);

    // Its end edge dragged 30 points left.
    const double end = 14 + ops::track(*editor).segments[0].end * 100;
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(int(end) - 2, 15));
    QTest::mouseMove(&row, QPoint(int(end) - 17, 15));
    QTest::mouseMove(&row, QPoint(int(end) - 32, 15));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(int(end) - 32, 15));
    EXPECT_NEAR(ops::track(*editor).segments[0].end, 2.4, 1e-9);
    EXPECT_NEAR(ops::track(*editor).segments[0].start, 1.2, 1e-9);

    // A press on the body that goes 3 points is a click, not a move.
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(180, 15));
    QTest::mouseMove(&row, QPoint(183, 15));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(183, 15));
    EXPECT_NEAR(ops::track(*editor).segments[0].start, 1.2, 1e-9);

    // Its start dragged past its end: the block keeps its end, 6 points wide, until the release
    // leaves the segment 0.2 s long. Each block is an element of its own for assistive tools.
    const int right = int(std::lround(14 + 2.4 * 100));
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(136, 15));
    QTest::mouseMove(&row, QPoint(300, 15));
    QTest::mouseMove(&row, QPoint(600, 15));
    const std::vector<RecordingTextParts::Part> parts = row.accessibleParts();
    ASSERT_EQ(parts.size(), 2u);
    // (The element's rectangle is the block's, widened to whole pixels.)
    EXPECT_NEAR(parts[0].rect.right() + 1, right, 1);
    EXPECT_NEAR(parts[0].rect.width(), 6, 1);
    EXPECT_TRUE(parts[0].name.startsWith("Keys: "));
    EXPECT_TRUE(parts[0].selected);
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(600, 15));
    EXPECT_NEAR(ops::track(*editor).segments[0].start, 2.2, 1e-9);

    // A click on the background clears the selection.
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(700, 15));
    EXPECT_FALSE(editor->selected(RecordingEditorModel::Selection::key));
}

// A block's label is 10 pixels, semibold, however short the block: a label that does not fit
// is cut off, never made smaller.
TEST_F(KeysPanel, aBlocksLabelKeepsItsSizeInAShortBlock)
{
    auto editor = open();
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    ASSERT_FALSE(ops::track(*editor).segments.empty());
    const QFont label = RecordingKeysRow::labelFont(QApplication::font());
    EXPECT_EQ(label.pixelSize(), 10);
    EXPECT_EQ(label.weight(), QFont::DemiBold);
    // Drawn in a block a little over 30 wide, the caps' white letters stand as high as they do
    // at 10 pixels.
    RecordingKeysRow row(*editor);
    row.resize(800, 30);
    row.setScale(1);
    const RecordingKeyPiece piece = row.pieces().front();
    const double pps = 34 / std::max(piece.end - piece.start, 1e-6);
    row.setScale(pps);
    const QImage picture = row.grab().toImage();
    const int left = int(std::ceil(RecordingKeysRow::inset + piece.start * pps)) + 7;
    int top = picture.height(), bottom = -1;
    for (int y = 5; y < 25; ++y)
        for (int x = left; x < left + 18 && x < picture.width(); ++x)
            if (picture.pixelColor(x, y).lightness() > 200) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top);
    EXPECT_GE(bottom - top + 1, int(QFontMetricsF(label).capHeight()) - 1);
}

TEST_F(KeysPanel, anEmptyRowLeadsToTheKeysTabAndAHiddenOneIsDimmed)
{
    auto editor = open();
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    RecordingKeysRow row(*editor);
    RecordingKeysRowHeader header(*editor);
    row.resize(800, 30);
    row.show();
    QPushButton* tab = named<QPushButton>(row, "Keys tab");
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->isVisibleTo(&row));

    // Every segment gone: the row says what its mode would show.
    for (const RecordingKeySegment& segment : ops::track(*editor).segments)
        ops::deleteKeySegment(*editor, segment.id);
    ASSERT_TRUE(RecordingKeysRows::shown(*editor));
    EXPECT_TRUE(tab->isVisibleTo(&row));
    EXPECT_TRUE(named<QLabel>(row, "No shortcut to show here."));
    ops::changeKeysMaking(*editor, false, [](RecordingKeysEdits& track) { track.mode = RecordingKeysMode::all; });
    EXPECT_FALSE(tab->isVisibleTo(&row));
    for (const RecordingKeySegment& segment : ops::track(*editor).segments)
        ops::deleteKeySegment(*editor, segment.id);
    EXPECT_TRUE(named<QLabel>(row, "No key to show here."));
    row.grab().save(shot("keys_row_empty"));

    // The button brings the Keys tab forward, or makes it the one after the export tab.
    editor->setSidebar(RecordingEditorSidebar::canvas);
    tab->click();
    EXPECT_EQ(editor->sidebar(), RecordingEditorSidebar::keys);
    editor->setSidebar(RecordingEditorSidebar::canvas);
    editor->showExport();
    tab->click();
    EXPECT_EQ(editor->sidebar(), RecordingEditorSidebar::exportPanel);
    editor->closeExport();
    EXPECT_EQ(editor->sidebar(), RecordingEditorSidebar::keys);

    // Hidden: the row at 45 %, its header at half, the button still pressed.
    const auto dimmed = [](QWidget& widget) {
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
        return dim ? dim->opacity() : 1.0;
    };
    ops::hideKeys(*editor, true);
    EXPECT_DOUBLE_EQ(dimmed(row), 0.45);
    EXPECT_DOUBLE_EQ(dimmed(header), 0.5);
    editor->setSidebar(RecordingEditorSidebar::canvas);
    tab->click();
    EXPECT_EQ(editor->sidebar(), RecordingEditorSidebar::keys);
    ops::hideKeys(*editor, false);
    EXPECT_DOUBLE_EQ(dimmed(row), 1.0);
    EXPECT_DOUBLE_EQ(dimmed(header), 1.0);
}

TEST_F(KeysPanel, aFrameWithAChord)
{
    RecordingKeySegment chord;
    chord.start = 0;
    chord.end = 3;
    chord.keys = {{0.1, key::control, 0, {}},
                  {0.5, key::s, RecordingKeyModifiers::control | RecordingKeyModifiers::shift, QStringLiteral("S")}};
    const RecordingKeysSegmentsPainter painter({chord}, RecordingKeysLook(), QSize(1280, 720));
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(40, 90, 160));
    const std::optional<RecordingKeysPainter::Showing> showing = painter.showing(1, 1, std::nullopt);
    ASSERT_TRUE(showing);
    {
        QPainter over(&frame);
        over.drawImage(QPointF(std::round(showing->box.left() - showing->content.left()),
                               std::round(showing->box.top() - showing->content.top())),
                       showing->picture);
    }
    frame.save(shot("keys_frame"));
    // The caps' own colour in the bottom right corner.
    const QPoint inside = showing->box.topLeft().toPoint() + QPoint(4, int(showing->box.height() / 2));
    EXPECT_LT(frame.pixelColor(inside).blue(), 60);
}

// The panel says nothing of keyboard layouts, whether the recording's is known, unknown or was
// not kept.
TEST_F(KeysPanel, saysNothingOfTheKeyboardLayout)
{
    const QString unknown = "Keys are labelled as on a US keyboard: the editor doesn't know this recording's keyboard layout.";
    const QString current = "Keys are labelled with the keyboard layout in use now: the recording didn't keep its own.";
    for (const std::optional<QString>& layout :
         {std::optional<QString>(QStringLiteral("com.apple.keylayout.French")), std::optional<QString>(QStringLiteral("xkb:dvorak")),
          std::optional<QString>()}) {
        auto editor = open(layout);
        ASSERT_TRUE(editor->isLoaded());
        RecordingKeysPanel panel(*editor);
        for (const QString& text : {unknown, current})
            EXPECT_EQ(named<QLabel>(panel, text), nullptr) << layout.value_or("none").toStdString();
    }
}

// The symbol toggles list the symbols the caps are drawn with: the Mac's four modifiers and
// Return, Tab, Esc and the arrows there; elsewhere only the special keys that have a symbol.
// The value texts are the sidebar's: 11 pixels, digits of one width, secondary ink.
TEST_F(KeysPanel, namesTheSymbolsAndShowsValuesInTheSidebarsValueText)
{
    const struct {
        RecordingKeyNames::Naming naming;
        QString modifiers;
        QString special;
    } cases[] = {{RecordingKeyNames::Naming::mac, QStringLiteral("Modifier keys as symbols (\u2318 \u2325 \u21E7 \u2303)"),
                  QStringLiteral("Special keys as symbols (\u21A9 \u21E5 \u238B \u2190)")},
                 {RecordingKeyNames::Naming::pc, QStringLiteral("Modifier keys as symbols"),
                  QStringLiteral("Special keys as symbols (\u21E5 \u232B \u2190)")}};
    for (const auto& each : cases) {
        auto editor = open();
        ASSERT_TRUE(editor->isLoaded());
        RecordingKeyNames::setNaming(each.naming);
        ops::makeKeys(*editor);
        RecordingKeysPanel panel(*editor);
        EXPECT_NE(named<QCheckBox>(panel, each.modifiers), nullptr) << each.modifiers.toStdString();
        EXPECT_NE(named<QCheckBox>(panel, each.special), nullptr) << each.special.toStdString();
    }
    auto editor = open();
    ASSERT_TRUE(editor->isLoaded());
    ops::makeKeys(*editor);
    ops::changeKeysLook(*editor, false, [](RecordingKeysLook& look) { look.fade = 0.15; });
    RecordingKeysPanel panel(*editor);
    QLabel* fade = named<QLabel>(panel, QLocale().toString(0.15, 'f', 2) + QStringLiteral(" s"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->font().pixelSize(), 11);
    EXPECT_EQ(fade->width(), 44);
    EXPECT_NE(fade->palette().color(QPalette::WindowText), panel.palette().color(QPalette::WindowText));
    // The example sits on a rounded box in the text colour at 6 %: inside it is darker than the
    // window, its corner is not.
    QLabel* example = nullptr;
    for (QLabel* each : panel.findChildren<QLabel*>())
        if (each->accessibleName().startsWith(QStringLiteral("Example: ")))
            example = each;
    ASSERT_NE(example, nullptr);
    example->resize(200, 40);
    const QImage picture = example->grab().toImage();
    const QColor window = panel.palette().color(QPalette::Window);
    const QColor inside = picture.pixelColor(picture.width() - 3, picture.height() / 2);
    EXPECT_NE(inside, window);
    EXPECT_LT(std::abs(inside.lightness() - window.lightness()), 30);
    EXPECT_EQ(picture.pixelColor(0, 0), window);
    // The delete button of the selected segment is the destructive one.
    QPushButton* remove = named<QPushButton>(panel, "Delete");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->palette().color(QPalette::ButtonText), QColor(220, 53, 69));
}

// With the keys made, at the sidebar's width and the editor's smallest height, in English and
// French.
TEST_F(KeysPanel, fitsTheSidebarInEnglishAndFrench)
{
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "in French" : "in English");
        const editor_testing::InFrench language(french);
        auto editor = open();
        ASSERT_TRUE(editor->isLoaded());
        ops::makeKeys(*editor);
        RecordingKeysPanel panel(*editor);
        panel.resize(286, 480);
        panel.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(editor_testing::sidebarCuts(panel), QStringList());
        // With its scroll bar in sight, and the modifiers named in words in the example.
        panel.resize(286, 240);
        QCoreApplication::processEvents();
        EXPECT_EQ(editor_testing::sidebarCuts(panel), QStringList());
        for (QAbstractButton* box : panel.findChildren<QAbstractButton*>())
            if (box->isCheckable() && box->isChecked() && box->accessibleName().startsWith(RecordingKeysPanel::tr("Modifier keys as symbols")))
                box->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(ops::track(*editor).look.modifierSymbols);
        EXPECT_EQ(editor_testing::sidebarCuts(panel), QStringList());
    }
}
