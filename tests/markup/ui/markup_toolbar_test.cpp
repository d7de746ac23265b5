// The markup toolbar: how it folds by width, its menus' items, undo and redo following the
// history, and the exports of the framed picture (pasteboard, save with its failures, the
// private hand-off files, pin); offscreen pictures of the row at three widths.
#include "core/capture_toast.h"
#include "markup/markup_model.h"
#include "markup/ui/markup_export.h"
#include "markup/ui/markup_tool_label.h"
#include "markup/ui/markup_toolbar.h"
#include "markup/ui/markup_toolbar_fit.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pasteboard.h"
#include "settings/prefs_store.h"
#include "support/ordinary_user.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using MarkupToolbarFit::Item;
using MarkupToolbarFit::Slot;

// Widths of 50 points labelled and 30 icons only, for every slot but those left out.
QHash<QString, double> uniformWidths(const QList<Slot>& leftOut = {})
{
    // With nothing folded and More asked for, the row holds 26 slots, so the table has 52 entries,
    // one per slot and label mode. A slot left out has no entry in either mode, which is how the
    // tests stand for a button not yet measured.
    QHash<QString, double> widths;
    for (const bool labels : {true, false}) {
        for (const Slot& slot : MarkupToolbarFit::rowSlots({}, true)) {
            if (!leftOut.contains(slot))
                widths.insert(MarkupToolbarFit::widthKey(labels, slot), labels ? 50 : 30);
        }
    }
    return widths;
}

// 26 slots unfolded (16 tools and 9 actions without More); each fold removes one and the
// first adds More.
double iconsRow(int folded)
{
    // The first fold takes one slot out and puts More in, so the count goes 25, 25, 24, 23 and on
    // down to 10 at sixteen folds.
    const int count = 25 - folded + (folded > 0 ? 1 : 0);
    // Each slot adds its 30 and 2 more, and the row adds a fixed 30. No folds give 25 × 32 + 30 =
    // 830, as does one fold; two give 798, five give 702 and sixteen give 350.
    return count * 30 + 2 * count + 30;
}

// The labelled row wins whenever it fits. Otherwise the labels go and the smallest number of folds
// that fits is taken, and a width below the fully folded row gives no fit at all. A width of 0
// counts as not laid out and keeps the labels.
TEST(MarkupToolbarFitTest, FoldsByWidth)
{
    const QHash<QString, double> widths = uniformWidths();
    // 25 slots of 50, 2 for each slot and the fixed 30 make 1330, so the cases on either side of
    // the limit are 1330 and 1329.
    const double labelled = 25 * 50 + 2 * 25 + 30;
    ASSERT_EQ(MarkupToolbarFit::rowWidth(widths, true, 0), labelled);
    struct Case {
        const char* name;
        double available;
        std::optional<MarkupToolbarFit::Fit> fit;
    };
    using Fit = MarkupToolbarFit::Fit;
    // At 829 the unfolded icons row of 830 is one too wide, and a single fold does not help
    // because More takes the freed place. Two folds, at 798, are the first to fit.
    const Case cases[] = {
        {"not laid out yet", 0, Fit{true, 0}},
        {"wide enough for labels", labelled + 100, Fit{true, 0}},
        {"exactly the labelled row", labelled, Fit{true, 0}},
        {"one point narrower: icons, nothing folded", labelled - 1, Fit{false, 0}},
        {"exactly the icons row", iconsRow(0), Fit{false, 0}},
        {"one point short of it folds two (More costs one)", iconsRow(0) - 1, Fit{false, 2}},
        {"exactly five folds", iconsRow(5), Fit{false, 5}},
        {"every fold", iconsRow(16), Fit{false, 16}},
        {"narrower than every fold scrolls", iconsRow(16) - 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkupToolbarFit::fit(c.available, widths), c.fit) << c.name;
    EXPECT_EQ(MarkupToolbarFit::fit(100, {}), (Fit{true, 0})) << "nothing measured";
}

TEST(MarkupToolbarFitTest, AnUnmeasuredSlotSkipsTheFoldCountsThatShowIt)
{
    // Without a width for More, no folded row can be measured; without one for drag, only
    // the rows that fold it can.
    EXPECT_EQ(MarkupToolbarFit::fit(iconsRow(16), uniformWidths({{Slot::Kind::more, {}}})),
              std::nullopt);
    // Drag is missing in both label modes here, so the width of the unfolded row is unknown with
    // and without labels.
    const QHash<QString, double> noDrag = uniformWidths({{Slot::Kind::drag, {}}});
    EXPECT_EQ(MarkupToolbarFit::rowWidth(noDrag, true, 0), std::nullopt);
    // An unknown labelled row keeps the labels at any width tried: 10000 and 830 give the same
    // answer.
    EXPECT_EQ(MarkupToolbarFit::fit(10000, noDrag), (MarkupToolbarFit::Fit{true, 0}));
    EXPECT_EQ(MarkupToolbarFit::fit(iconsRow(0), noDrag), (MarkupToolbarFit::Fit{true, 0}));
    // Labelled row unknown: the labels stay (nothing to compare with).
    const QHash<QString, double> noLabelledDrag = [] {
        QHash<QString, double> widths = uniformWidths();
        widths.remove(MarkupToolbarFit::widthKey(false, {Slot::Kind::drag, {}}));
        return widths;
    }();
    // Only the icon width of drag is missing here. The labelled row is known to be 1330 and does
    // not fit 830. The unfolded icons row cannot be measured and is passed over, so one fold,
    // which removes drag and is exactly 830 wide, is the first match.
    EXPECT_EQ(MarkupToolbarFit::fit(iconsRow(0), noLabelledDrag), (MarkupToolbarFit::Fit{false, 1}));
}

TEST(MarkupToolbarFitTest, FoldOrderAndTheSlotsThatNeverFold)
{
    using K = Slot::Kind;
    const QList<Slot> all16 = MarkupToolbarFit::rowSlots(MarkupToolbarFit::firstFolded(16), true);
    // Ten slots stay however narrow the row gets: five tools, More and four actions. The 16 folds
    // are therefore the five other actions and eleven tools.
    const QList<Slot> kept{{K::tool, MarkupTool::select}, {K::tool, MarkupTool::pen},
                           {K::tool, MarkupTool::line},   {K::tool, MarkupTool::arrow},
                           {K::tool, MarkupTool::shapes}, {K::more, {}},
                           {K::undo, {}},                 {K::redo, {}},
                           {K::copy, {}},                 {K::save, {}}};
    EXPECT_EQ(all16, kept);
    // The first five folds are the actions, in this order; then the tools.
    const QList<Slot> three = MarkupToolbarFit::rowSlots(MarkupToolbarFit::firstFolded(3), true);
    EXPECT_FALSE(three.contains(Slot{K::drag, {}}));
    EXPECT_FALSE(three.contains(Slot{K::pin, {}}));
    EXPECT_FALSE(three.contains(Slot{K::share, {}}));
    EXPECT_TRUE(three.contains(Slot{K::readText, {}}));
    // Index 5 is the sixth fold, the first one after the five actions.
    EXPECT_EQ(MarkupToolbarFit::foldOrder().at(5), Item::ofTool(MarkupTool::eraser));
    EXPECT_EQ(MarkupToolbarFit::foldOrder().last(), Item::ofTool(MarkupTool::text));
    // Keys tell every slot and tool apart, per label mode.
    QSet<QString> keys;
    for (const bool labels : {true, false})
        for (const Slot& slot : MarkupToolbarFit::rowSlots({}, true))
            keys.insert(MarkupToolbarFit::widthKey(labels, slot));
    // 16 tools, 9 actions and More in two label modes make 52 keys. Two slots sharing a key would
    // shrink the set and, in the toolbar, overwrite each other's width.
    EXPECT_EQ(keys.size(), 2 * 26);
}

// Width and height differ, so a rotation shows in the size: 120 by 80 becomes 80 by 120.
QImage markupTestPicture()
{
    QImage picture(QSize(120, 80), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(30, 140, 90));
    return picture;
}

Annotation markupTestBox()
{
    Annotation box;
    box.kind = AnnotationKind::rectangle;
    box.points = {QPointF(10, 10), QPointF(60, 50)};
    box.color = Qt::red;
    return box;
}

// The toolbar's ways out of the editor (save panel, pin, choosing and opening a program, history)
// are replaced by functions that only record their arguments, so a test can trigger them without a
// dialog or another program starting. The hand-off folder is a real one under a temporary
// directory.
class MarkupToolbarTest : public testing_support::SimDesktopTest {
protected:
    MarkupToolbarTest() : handoff_(handoffParent_.path())
    {
        context_.savePanel = [this](const QImage& picture, QWidget*, const QString& type) {
            panels_.append({picture.size(), type});
        };
        context_.pin = [this](const QImage& picture, QWidget*) { pins_.append(picture); };
        context_.applications = [this](const QString& mimeType) {
            // The menu shows the name of a choice, while opening passes on its id, so the tests
            // look for "Paint" in the one and "paint.desktop" in the other.
            askedFor_.append(mimeType);
            return QList<platform::ApplicationChoice>{{"viewer.desktop", "Picture Viewer", {}},
                                                      {"paint.desktop", "Paint", {}}};
        };
        context_.openWith = [this](const QString& path, const QString& id) {
            opened_.append({path, id});
            return true;
        };
        context_.showHistory = [this] { ++historyShown_; };
        context_.handoff = &handoff_;
        model_.setPointScale(1);
        // The toast is shared by the whole process, so a message left by an earlier test could
        // satisfy a check here.
        CaptureToast::shared().clearLastMessage();
    }

    // Built on first use, so preferences, framing and annotations set before the first showAt()
    // are already in place when the toolbar is made.
    MarkupToolbar& toolbar()
    {
        if (!toolbar_)
            toolbar_ = std::make_unique<MarkupToolbar>(model_, context_);
        return *toolbar_;
    }
    // Shows the toolbar at a width.
    void showAt(int width)
    {
        // Can be called again with another width: the same toolbar is resized and folds anew.
        toolbar().resize(width, toolbar().sizeHint().height());
        toolbar().show();
    }
    QStringList texts(const QMenu* menu)
    {
        QStringList list;
        for (const QAction* action : menu->actions())
            list.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        return list;
    }
    // The text must match exactly, ellipsis included. No match gives null, so a caller that
    // triggers the result at once has to name an entry that is there.
    QAction* action(const QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    void setScreenshotPrefs(const std::function<void(CapturePrefs&)>& change)
    {
        PrefsStore::shared().update([&](AppPrefs& prefs) { change(prefs.screenshot); });
    }

    // The order of the first fields matters: handoff_ takes its path from handoffParent_, and the
    // toolbar is built on model_ and context_, so it comes after them and is destroyed before
    // them.
    QTemporaryDir handoffParent_;
    MarkupHandoffFolder handoff_;
    MarkupModel model_{markupTestPicture()};
    MarkupExport::Context context_;
    std::unique_ptr<MarkupToolbar> toolbar_;
    QList<QPair<QSize, QString>> panels_;
    QList<QImage> pins_;
    QStringList askedFor_;
    QList<QPair<QString, QString>> opened_;
    int historyShown_ = 0;
};

TEST_F(MarkupToolbarTest, TheRowFollowsTheWidthItIsGiven)
{
    showAt(4000);
    ASSERT_FALSE(toolbar().buttonWidths().isEmpty());
    const QHash<QString, double>& widths = toolbar().buttonWidths();
    EXPECT_EQ(toolbar().fit(), (MarkupToolbarFit::Fit{true, 0}));
    EXPECT_EQ(toolbar().shownSlots().size(), 25);
    EXPECT_EQ(toolbar().button({Slot::Kind::more, {}}), nullptr);

    for (int wanted : {0, 1, 5, 11, 16}) {
        // Widget widths are whole numbers, so the measured width is rounded up. Rounded down, the
        // row with the wanted folds could miss by a fraction and one more slot would fold.
        const int width = int(std::ceil(*MarkupToolbarFit::rowWidth(widths, false, wanted)));
        // The fewest folds whose row fits that width (folding one swaps drag for More, which
        // may be no narrower).
        int folded = 0;
        // The loop ends at `wanted` at the latest, because the width was taken from that very row.
        while (*MarkupToolbarFit::rowWidth(widths, false, folded) > width)
            ++folded;
        // Fewer folds than asked for are accepted because real buttons differ in width: if More is
        // as wide as drag or wider, the unfolded row fits wherever the row with one fold does.
        EXPECT_LE(folded, wanted);
        showAt(width);
        ASSERT_TRUE(toolbar().fit()) << folded;
        EXPECT_FALSE(toolbar().fit()->labels) << folded;
        EXPECT_EQ(toolbar().fit()->folded, folded) << folded;
        EXPECT_EQ(toolbar().shownSlots(),
                  MarkupToolbarFit::rowSlots(MarkupToolbarFit::firstFolded(folded), folded > 0));
        EXPECT_EQ(toolbar().button({Slot::Kind::more, {}}) != nullptr, folded > 0) << folded;
        MarkupToolLabel* copy = toolbar().button({Slot::Kind::copy, {}});
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isCompact());
        EXPECT_GE(copy->sizeHint().width(), 28);
    }
    // Below the row of every fold it keeps that row and scrolls.
    showAt(200);
    // No fit describes the scrolling state, so the shown slots are checked against the fully
    // folded row and not against fit().
    EXPECT_EQ(toolbar().fit(), std::nullopt);
    EXPECT_EQ(toolbar().shownSlots(),
              MarkupToolbarFit::rowSlots(MarkupToolbarFit::firstFolded(16), true));
    EXPECT_NE(toolbar().button({Slot::Kind::tool, MarkupTool::shapes}), nullptr);
}

TEST_F(MarkupToolbarTest, TheMoreMenuHoldsWhatFolded)
{
    // The widths are copied once from the wide toolbar, so each later fold count is worked out
    // from the same measurements while the toolbar itself changes size.
    const QHash<QString, double> widths = [&] {
        showAt(4000);
        return toolbar().buttonWidths();
    }();
    const auto foldTo = [&](int folded) {
        showAt(int(std::ceil(*MarkupToolbarFit::rowWidth(widths, false, folded))));
        return texts(toolbar().moreMenu());
    };
    // Three slots are folded but two entries appear, because drag leaves the row without an entry
    // in the menu.
    EXPECT_EQ(foldTo(3), (QStringList{"Pin", "Share"})) << "actions only: no divider";
    EXPECT_EQ(foldTo(5), (QStringList{"Image", "Read text", "Pin", "Share"}));
    // Seven folds are the five actions, the eraser and the emoji tool. The tools stand above the
    // divider and are not listed in fold order: the eraser folds before the emoji tool but comes
    // after it.
    EXPECT_EQ(foldTo(7), (QStringList{"Emoji", "Eraser", "—", "Image", "Read text", "Pin", "Share"}));
    EXPECT_EQ(foldTo(16), (QStringList{"Highlight", "Box", "Circle", "Text", "Blur", "Spotlight",
                                       "Magnify", "Number", "Emoji", "Eraser", "Crop", "—",
                                       "Image", "Read text", "Pin", "Share"}));
    // The Image submenu is the image button's menu, dividers included.
    QAction* image = action(toolbar().moreMenu(), "Image");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->menu(), nullptr);
    EXPECT_EQ(texts(image->menu()), texts(toolbar().imageMenu()));
    // Seven commands and two dividers.
    EXPECT_EQ(texts(image->menu()).size(), 9);
    // A folded tool is chosen from the menu, and the More button then shows it.
    action(toolbar().moreMenu(), "Crop")->trigger();
    EXPECT_EQ(model_.tool(), MarkupTool::crop);
    MarkupToolLabel* more = toolbar().button({Slot::Kind::more, {}});
    ASSERT_NE(more, nullptr);
    // While the current tool is folded, More takes its name and highlight, so the row still tells
    // which tool is on. The pen has its own button in the row, so choosing it brings the plain
    // name back.
    EXPECT_EQ(more->text(), "Crop");
    EXPECT_TRUE(more->isHighlighted());
    model_.setTool(MarkupTool::pen);
    EXPECT_EQ(toolbar().button({Slot::Kind::more, {}})->text(), "More");
}

TEST_F(MarkupToolbarTest, MenusAndWhatTheirItemsDo)
{
    showAt(4000);
    EXPECT_EQ(texts(toolbar().imageMenu()),
              (QStringList{"Rotate 90°", "Flip horizontally", "Paste an image on top", "—",
                           "Resize…", "—", "Add a border (current colour)",
                           "Add a white margin and a shadow", "Add a coloured background"}));
    EXPECT_EQ(texts(toolbar().saveMenu()),
              (QStringList{"Save as PNG…", "Save as JPG…", "Save as PDF…"}));
    for (QAction* item : toolbar().imageMenu()->actions())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();

    // The entry only asks for a resize and passes on the current width, here 120. The picture
    // keeps its size until someone answers the signal.
    QSignalSpy resize(&toolbar(), &MarkupToolbar::resizeRequested);
    action(toolbar().imageMenu(), "Resize…")->trigger();
    ASSERT_EQ(resize.size(), 1);
    EXPECT_EQ(resize.at(0).at(0).toInt(), 120);

    action(toolbar().imageMenu(), "Rotate 90°")->trigger();
    EXPECT_EQ(model_.size(), QSize(80, 120));
    EXPECT_TRUE(model_.canUndo());

    action(toolbar().saveMenu(), "Save as JPG…")->trigger();
    action(toolbar().saveMenu(), "Save as PDF…")->trigger();
    // The size is the one after the rotation, so the panel is handed the picture as edited and not
    // as loaded.
    EXPECT_EQ(panels_, (QList<QPair<QSize, QString>>{{{80, 120}, "jpeg"}, {{80, 120}, "pdf"}}));

    // Share: the programs that open a PNG, then the history. Opening the menu writes no file;
    // choosing a program hands it the picture's own PNG copy, written then.
    emit toolbar().shareMenu()->aboutToShow();
    // The share menu is filled when it is about to show. The test sends that signal itself, which
    // fills the menu without popping it up.
    EXPECT_EQ(texts(toolbar().shareMenu()),
              (QStringList{"Picture Viewer", "Paint", "—", "Show history"}));
    EXPECT_EQ(askedFor_, QStringList{"image/png"});
    EXPECT_TRUE(handoff_.path().isEmpty()) << "no file before a program is chosen";
    // Added after the menu was filled and before a program is chosen, so the red pixel checked
    // below can only come from an export made at the moment of choosing.
    model_.add(markupTestBox());
    action(toolbar().shareMenu(), "Paint")->trigger();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(QFileInfo(opened_[0].first).absolutePath(), QFileInfo(handoff_.path()).absoluteFilePath());
    EXPECT_EQ(opened_[0].second, "paint.desktop");
    const QImage shared(opened_[0].first);
    EXPECT_EQ(shared.size(), QSize(80, 120));
    // The pixel tested is (10, 11), on the left edge of the box just below its corner. The box was
    // added after the rotation, so its points already fit the turned picture.
    EXPECT_EQ(shared.pixelColor(markupTestBox().points[0].toPoint() + QPoint(0, 1)).rgb(),
              QColor(Qt::red).rgb())
        << "the picture as it is when the program is chosen";
    action(toolbar().shareMenu(), "Show history")->trigger();
    EXPECT_EQ(historyShown_, 1);
}

TEST_F(MarkupToolbarTest, UndoAndRedoFollowTheHistory)
{
    showAt(4000);
    MarkupToolLabel* undo = toolbar().button({Slot::Kind::undo, {}});
    MarkupToolLabel* redo = toolbar().button({Slot::Kind::redo, {}});
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    model_.add(markupTestBox());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // The same two button pointers are used throughout, so the buttons must change state in place
    // and not be rebuilt when the history changes.
    undo->click();
    EXPECT_TRUE(model_.annotations().isEmpty());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    redo->click();
    EXPECT_EQ(model_.annotations().size(), 1);

    // Tool buttons set the tool and light the current one.
    MarkupToolLabel* box = toolbar().button({Slot::Kind::tool, MarkupTool::rectangle});
    ASSERT_NE(box, nullptr);
    box->click();
    EXPECT_EQ(model_.tool(), MarkupTool::rectangle);
    EXPECT_TRUE(box->isHighlighted());
    EXPECT_FALSE(toolbar().button({Slot::Kind::tool, MarkupTool::pen})->isHighlighted());
    QSignalSpy shapes(&toolbar(), &MarkupToolbar::shapesRequested);
    // The shapes button also sends a signal, which leaves showing the choice to whoever listens.
    toolbar().button({Slot::Kind::tool, MarkupTool::shapes})->click();
    EXPECT_EQ(shapes.size(), 1);
}

TEST_F(MarkupToolbarTest, PastingTakesAnyPictureFormOfThePasteboard)
{
    const auto encoded = [](const char* format) {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // QImage::save() needs the buffer open for writing. The pasted picture is later compared
        // by size alone, since JPEG does not keep exact colours.
        picture.save(&buffer, format);
        return bytes;
    };
    struct Row {
        QList<platform::Pasteboard::Form> forms;
        bool pasted;
    };
    // The third row puts plain text ahead of the picture, so the search has to go past the first
    // form. In the last one the type promises a PNG but the bytes do not decode, and nothing is
    // added.
    const Row rows[] = {
        {{{"image/png", encoded("PNG")}}, true},
        {{{"image/jpeg", encoded("JPG")}}, true},
        {{{"text/plain", "words"}, {"image/bmp", encoded("BMP")}}, true},
        {{{"text/plain", "words"}}, false},
        {{{"image/png", "not a picture"}}, false},
    };
    showAt(4000);
    for (const Row& row : rows) {
        // Taken anew for each row, as the pictures pasted by earlier rows stay in the model.
        const qsizetype before = model_.annotations().size();
        ASSERT_TRUE(desktop().pasteboard().setData(row.forms));
        action(toolbar().imageMenu(), "Paste an image on top")->trigger();
        ASSERT_EQ(model_.annotations().size(), before + (row.pasted ? 1 : 0))
            << row.forms[0].first.toStdString();
        if (row.pasted) {
            EXPECT_EQ(model_.annotations().last().image.size(), QSize(40, 20));
        }
    }
}

TEST_F(MarkupToolbarTest, CopyPutsTheFramedPictureOnThePasteboard)
{
    Framing framing;
    framing.padding = 0.1;
    framing.background.kind = Framing::Background::Kind::color;
    framing.background.color = RGBA{1, 1, 1, 1};
    model_.setFraming(framing);
    model_.add(markupTestBox());
    showAt(4000);
    toolbar().button({Slot::Kind::copy, {}})->click();
    const std::optional<QByteArray> png = desktop().pasteboard().data("image/png");
    ASSERT_TRUE(png);
    QImage copied;
    ASSERT_TRUE(copied.loadFromData(*png, "PNG"));
    const std::optional<QImage> framed = MarkupExport::framedPicture(model_);
    ASSERT_TRUE(framed);
    EXPECT_EQ(copied.size(), framed->size());
    // Matching the framed size alone would also hold if the framing had no effect, so the copy
    // must be wider than the bare picture's 120.
    EXPECT_GT(copied.width(), 120);
}

TEST_F(MarkupToolbarTest, SaveWritesIntoTheFolderOrAsksWhere)
{
    QTemporaryDir folder;
    setScreenshotPrefs([&](CapturePrefs& prefs) {
        prefs.autoSave = true;
        // Only the parent folder exists at this point, so saving has to create "Shots" itself.
        prefs.saveFolder = folder.path() + "/Shots";
    });
    showAt(4000);
    toolbar().button({Slot::Kind::save, {}})->click();
    // A success names just the last part of the folder's path; the failure test expects the full
    // path.
    EXPECT_EQ(CaptureToast::shared().lastMessage(), QString("Saved to Shots"));
    EXPECT_EQ(QDir(folder.path() + "/Shots").entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(panels_.isEmpty());

    setScreenshotPrefs([](CapturePrefs& prefs) { prefs.autoSave = false; });
    toolbar().button({Slot::Kind::save, {}})->click();
    // With automatic saving off, the button opens the panel with an empty type, unlike the save
    // menu, whose entries name one.
    EXPECT_EQ(panels_, (QList<QPair<QSize, QString>>{{{120, 80}, QString()}}));
}

TEST_F(MarkupToolbarTest, ASaveIntoAFolderThatCannotBeWrittenSaysSoAndKeepsTheEdit)
{
    // Permission bits do not hold back root, so the locked folder would still take the file if the
    // test ran as root.
    TAVELIN_RUN_AS_ORDINARY_USER();
    QTemporaryDir folder;
    const QString locked = folder.path() + "/Locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    // 0500 lets the owner list and enter the folder but not create anything in it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
    setScreenshotPrefs([&](CapturePrefs& prefs) {
        prefs.autoSave = true;
        prefs.saveFolder = locked;
    });
    model_.add(markupTestBox());
    showAt(4000);
    toolbar().button({Slot::Kind::save, {}})->click();
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    // Write permission was given back before this point, because a failing ASSERT leaves the test
    // at once.
    ASSERT_TRUE(CaptureToast::shared().lastMessage());
    EXPECT_TRUE(CaptureToast::shared().lastMessage()->contains(locked))
        << CaptureToast::shared().lastMessage()->toStdString();
    EXPECT_FALSE(CaptureToast::shared().lastMessage()->startsWith("Saved to"));
    EXPECT_TRUE(QDir(locked).entryList(QDir::Files).isEmpty());
    // The save panel is offered instead, and the editor keeps the drawing.
    EXPECT_EQ(panels_.size(), 1);
    EXPECT_EQ(model_.annotations().size(), 1);
    EXPECT_TRUE(model_.isEdited());
}

TEST_F(MarkupToolbarTest, HandOffFilesArePrivatePngsRemovedAtTheEnd)
{
    // The hand-off files are expected to be PNG even though the preference asks for JPEG.
    setScreenshotPrefs([](CapturePrefs& prefs) { prefs.imageType = ImageFormat::jpeg; });
    showAt(4000);
    const std::unique_ptr<QMimeData> first = toolbar().dragData();
    const std::unique_ptr<QMimeData> second = toolbar().dragData();
    ASSERT_EQ(first->urls().size(), 1);
    ASSERT_EQ(second->urls().size(), 1);
    const QString a = first->urls()[0].toLocalFile();
    const QString b = second->urls()[0].toLocalFile();
    EXPECT_NE(a, b) << "a name taken gets a number";
    EXPECT_TRUE(a.endsWith(".png"));
    QImage dragged;
    // A drag carries the picture twice, as the bytes themselves and as the URL of a file, so both
    // are decoded.
    EXPECT_TRUE(dragged.loadFromData(first->data("image/png"), "PNG"));
    EXPECT_EQ(QImage(a, "PNG").size(), QSize(120, 80));

    struct stat folderInfo {};
    // lstat() does not follow links, so a link standing in for the folder would fail the directory
    // check.
    ASSERT_EQ(::lstat(QFile::encodeName(handoff_.path()).constData(), &folderInfo), 0);
    EXPECT_TRUE(S_ISDIR(folderInfo.st_mode));
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);
    EXPECT_EQ(QFileInfo(handoff_.path()).absolutePath(), QFileInfo(handoffParent_.path()).absoluteFilePath());
    struct stat fileInfo {};
    ASSERT_EQ(::lstat(QFile::encodeName(a).constData(), &fileInfo), 0);
    // Only the group and other bits have to be clear; the owner's bits are left open.
    EXPECT_EQ(fileInfo.st_mode & 0077, 0u);

    // A link planted under the next name is neither followed nor replaced.
    const QString target = handoffParent_.path() + "/elsewhere";
    const QString planted = QFileInfo(a).absolutePath() + "/planted.png";
    // The link's target does not exist, so a write that followed the link would create it, which
    // the exists() check below would show.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(planted).constData()), 0);
    const std::optional<QString> written = handoff_.write("bytes", "planted.png");
    ASSERT_TRUE(written);
    EXPECT_NE(*written, planted);
    EXPECT_FALSE(QFileInfo::exists(target));

    // The path is kept from before clear(), as it is still needed to remove the folder by hand.
    // The link stays in the folder, so the link has to go first: rmdir() takes only an empty
    // directory.
    const QString folder = handoff_.path();
    handoff_.clear();
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo(planted).isSymLink()) << "what it did not write stays";
    ::unlink(QFile::encodeName(planted).constData());
    ::rmdir(QFile::encodeName(folder).constData());
}

TEST_F(MarkupToolbarTest, PinHandsOverTheFramedPictureAndEndsTheEdit)
{
    showAt(4000);
    QSignalSpy closing(&toolbar(), &MarkupToolbar::closeRequested);
    toolbar().button({Slot::Kind::pin, {}})->click();
    ASSERT_EQ(pins_.size(), 1);
    EXPECT_EQ(pins_[0].size(), QSize(120, 80));
    // A pin also asks for the editor to close, and does so exactly once.
    EXPECT_EQ(closing.size(), 1);
}

// Pictures of the row at three widths, to look at.
TEST_F(MarkupToolbarTest, PicturesOfTheToolbar)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // QPixmap::save() does not create folders, so the folder has to exist before the first picture
    // is written.
    folder.mkpath(QStringLiteral("."));
    model_.add(markupTestBox());
    for (int width : {1500, 900, 560}) {
        showAt(width);
        toolbar().grab().save(folder.filePath(QStringLiteral("markup_toolbar_%1.png").arg(width)));
    }
    // The toolbar is still 560 wide from the last pass, so this picture differs from that one only
    // by the chosen tool.
    model_.setTool(MarkupTool::crop);
    toolbar().grab().save(folder.filePath(QStringLiteral("markup_toolbar_560_crop.png")));
}

} // namespace
