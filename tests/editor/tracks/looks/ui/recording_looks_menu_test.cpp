/*
 * Drives the looks menu by clicking its named buttons and sending it keys, then checks its page,
 * its visible texts and the library that results. The model reads and writes looks through
 * callbacks into the fixture's stored_, so a test can inspect or change the settings directly.
 * Looks a test needs are saved through the model first; open() must come before the other menu
 * helpers, which search the current menu. Buttons that belong to a look end in its index in the
 * list, counted from 0.
 */
#include "editor/editor_packages.h"
#include "editor/tracks/looks/ui/recording_looks_menu.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace looks_menu_test {

using Page = RecordingLooksMenu::Page;

void saveShot(QWidget& widget, const QString& name)
{
    QCoreApplication::processEvents();
    // QPixmap::save makes no folders, so the folder has to exist first. The result of the save is
    // not checked: a picture that can't be written fails no test.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
}

class LooksMenuTest : public testing_support::SimDesktopTest {
protected:
    LooksMenuTest()
    {
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Menu"));
        // Reading hands out a copy of stored_ and writing replaces it whole, so what a test sees
        // there has gone through the model's save path.
        model_->lookServices() = {[this] { return stored_; },
                                  [this](const RecordingLookLibrary& library) { stored_ = library; },
                                  [this] { return RecordingLookPictures{QDir(root()).filePath("pictures")}; },
                                  [](const QString&) {}};
    }
    // A new menu, shown as the top bar shows it.
    RecordingLooksMenu& open()
    {
        // A second open() destroys the earlier menu, so references and child pointers taken from
        // that one are dead afterwards.
        menu_ = std::make_unique<RecordingLooksMenu>(*model_);
        menu_->show();
        QCoreApplication::processEvents();
        return *menu_;
    }
    template <typename T = QAbstractButton>
    T* child(const QString& name)
    {
        QCoreApplication::processEvents();
        // Names can repeat on pages that are not showing, so only a widget visible within the menu
        // counts. ADD_FAILURE does not stop the test: a caller must be ready for null.
        for (T* found : menu_->findChildren<T*>(name))
            if (found->isVisibleTo(menu_.get()))
                return found;
        ADD_FAILURE() << "no " << name.toStdString();
        return nullptr;
    }
    void click(const QString& name)
    {
        if (QAbstractButton* button = child(name))
            button->click();
        QCoreApplication::processEvents();
    }
    QStringList texts()
    {
        QCoreApplication::processEvents();
        QStringList all;
        // Only labels are collected, so the captions of buttons are never in the list.
        for (QLabel* label : menu_->findChildren<QLabel*>())
            if (label->isVisibleTo(menu_.get()))
                all.append(label->text());
        return all;
    }
    QStringList names() const
    {
        QStringList all;
        for (const QJsonObject& look : stored_.saved)
            all.append(look.value("name").toString());
        return all;
    }
    void key(int key)
    {
        // Keys go to the focused widget, as typing would; with no focus anywhere the menu itself
        // gets them.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : menu_.get();
        QTest::keyClick(target, Qt::Key(key));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<RecordingEditorModel> model_;
    // Built on a reference to the model and declared after it, so it is destroyed before the
    // model.
    std::unique_ptr<RecordingLooksMenu> menu_;
    RecordingLookLibrary stored_;
};

TEST_F(LooksMenuTest, AnEmptyLibraryShowsTheSaveButtonAndItsNote)
{
    open();
    EXPECT_EQ(texts(), (QStringList{"Looks", "Save a look here to use it again in one click, in any project."}));
    EXPECT_EQ(menu_->width(), 300);
    saveShot(*menu_, "looks-menu-empty");
}

TEST_F(LooksMenuTest, SavingStartsWithTheSuggestedNameAndReturnSavesAtTheEnd)
{
    open();
    click("saveLook");
    ASSERT_EQ(menu_->page(), Page::saving);
    ASSERT_TRUE(menu_->nameField());
    EXPECT_EQ(menu_->nameField()->text(), "My look 1");
    // A field in an inactive window reports no focus, so focus is demanded only when the menu's
    // window is active.
    EXPECT_TRUE(menu_->nameField()->hasFocus() || !menu_->isActiveWindow());
    saveShot(*menu_, "looks-menu-save");
    key(Qt::Key_Return);
    EXPECT_EQ(menu_->page(), Page::list);
    EXPECT_EQ(names(), QStringList{"My look 1"});

    click("saveLook");
    menu_->nameField()->setText("Second");
    // setText does not emit textEdited, so the signal is sent by hand to make the change count as
    // typing.
    emit menu_->nameField()->textEdited("Second");
    click("confirm");
    EXPECT_EQ(names(), (QStringList{"My look 1", "Second"}));
    EXPECT_TRUE(texts().contains(
        "The look with a star is given to every new Editor recording; click the star again to take it back."));
    saveShot(*menu_, "looks-menu-list");

    // Escape on a form is Cancel.
    click("saveLook");
    key(Qt::Key_Escape);
    EXPECT_EQ(menu_->page(), Page::list);
    EXPECT_EQ(names().size(), 2);
}

TEST_F(LooksMenuTest, TheStarMovesOrGoesAndDeletingTheStarredLookSaysSo)
{
    const QUuid a = *model_->saveLook("A");
    const QUuid b = *model_->saveLook("B");
    open();
    click("star-1");
    EXPECT_EQ(stored_.forNewRecordings, b);
    EXPECT_EQ(model_->looks(), stored_);
    click("star-0");
    EXPECT_EQ(stored_.forNewRecordings, a);
    // The same star clicked twice: the first click moved it from B to A, this one leaves no look
    // for new recordings.
    click("star-0");
    EXPECT_FALSE(stored_.forNewRecordings);
    // A gets the star back so that the two deletions differ: B's page must lack the warning and
    // A's must show it.
    click("star-0");

    const QString warning = "New Editor recordings will then start with no look.";
    click("delete-1");
    EXPECT_EQ(menu_->page(), Page::deleting);
    EXPECT_TRUE(texts().contains(QString::fromUtf8("Delete the look “B”?")));
    EXPECT_FALSE(texts().contains(warning));
    // Return must not confirm a deletion, unlike on the save and rename forms: both looks are
    // still there.
    key(Qt::Key_Return);
    EXPECT_EQ(names().size(), 2);
    key(Qt::Key_Escape);
    EXPECT_EQ(menu_->page(), Page::list);

    click("delete-0");
    EXPECT_TRUE(texts().contains(warning));
    saveShot(*menu_, "looks-menu-delete");
    click("confirm");
    EXPECT_EQ(names(), QStringList{"B"});
    // The star goes with the deleted look; it does not pass to B.
    EXPECT_FALSE(stored_.forNewRecordings);
    EXPECT_EQ(menu_->page(), Page::list);
}

TEST_F(LooksMenuTest, RenamingStartsFromTheNameAndApplyingKeepsTheList)
{
    (void)model_->saveLook("Old");
    (void)model_->saveLook(QString(70, QLatin1Char('W')));
    open();
    click("rename-0");
    ASSERT_EQ(menu_->page(), Page::renaming);
    EXPECT_EQ(menu_->nameField()->text(), "Old");
    menu_->nameField()->setText("New");
    emit menu_->nameField()->textEdited("New");
    key(Qt::Key_Return);
    EXPECT_EQ(names().front(), "New");
    EXPECT_EQ(menu_->page(), Page::list);

    // A long name is cut to one line with an ellipsis, and wraps in the delete page's title.
    QAbstractButton* longName = child("apply-1");
    ASSERT_TRUE(longName);
    EXPECT_TRUE(longName->text().endsWith(QChar(0x2026)));
    // Link-style names and plain symbol buttons keep the arrow pointer.
    for (const char* name : {"apply-1", "star-1", "rename-1", "delete-1"})
        EXPECT_FALSE(child(name)->testAttribute(Qt::WA_SetCursor)) << name;
    click("delete-1");
    QLabel* title = child<QLabel>("deleteTitle");
    ASSERT_TRUE(title);
    EXPECT_LE(title->width(), 272);
    // More than two lines high within the width limit shows that the 70 letters wrapped.
    EXPECT_GT(title->height(), 2 * title->fontMetrics().height());
    saveShot(*menu_, "looks-menu-delete-long");
    click("cancel");

    // The look was saved before this change, so applying it has to bring the padding from 0.2 back
    // to 0.
    model_->changeCanvas(false, [](RecordingCanvas& c) { c.padding = 0.2; });
    click("apply-0");
    EXPECT_EQ(model_->canvas().padding, 0);
    EXPECT_EQ(menu_->page(), Page::list);

    // Each showing reads the settings again.
    stored_.saved.removeLast();
    open();
    EXPECT_EQ(model_->looks(), stored_);
    // Looked up directly, because child() would report the missing button as a failure.
    EXPECT_FALSE(menu_->findChild<QAbstractButton*>("apply-1"));
}

} // namespace looks_menu_test
