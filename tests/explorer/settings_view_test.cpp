/*
 * Drives the settings window in both directions: the controls are operated and the stored defaults
 * read back, then settings are changed through AppSettings and the controls are expected to
 * follow. The fixture builds one SettingsView of its own per test, finds controls by object name,
 * and reads written keys from the platform's defaults instead of asking AppSettings. Object names,
 * stored keys and the order of the picker entries are therefore a contract between the view and
 * these tests. The window opened by the settings command is separate from the fixture's view and
 * shared, so the fixture has to clear it away itself.
 */
#include "explorer/app_icon.h"
#include "explorer/app_settings.h"
#include "explorer/pane_fixture.h"
#include "explorer/settings/appearance_settings.h"
#include "explorer/settings/color_well.h"
#include "explorer/settings/general_settings.h"
#include "explorer/settings/settings_view.h"
#include "explorer/settings/shortcuts_reference.h"
#include "platform/user_defaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTranslator>
#include <QTreeWidget>

#include <functional>

using namespace explorer_testing;

namespace {

class SettingsViewTest : public PaneTest {
protected:
    // The settings reference below has a member initialiser, which runs before this body, so
    // AppSettings::shared() has already been called when the view is built.
    SettingsViewTest() { view_ = std::make_unique<SettingsView>(); }
    ~SettingsViewTest() override
    {
        // No member owns the shared window. TheSettingsCommandKeepsOneWindow ends with one open,
        // and without the delete below the next test would find it through shared(). Doing this in
        // the destructor body means both views go before the base fixture is taken down.
        view_.reset();
        if (SettingsView* shared = SettingsView::shared())
            delete shared;
    }

    // Going to the defaults directly shows the stored form of a value, such as "ab12cd" for a
    // colour, which a getter returning a converted type would hide.
    static QVariant stored(const char* key)
    {
        return platform::Platform::current().defaults().value(QLatin1String(key));
    }
    template <typename T> T* control(const char* name) const
    {
        // A wrong name records a failure but does not stop the test, because EXPECT lets the
        // function go on and return null. Tests that keep the pointer for several steps check it
        // with ASSERT before using it.
        T* found = view_->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Saves a picture of a tab for a person to look at.
    void keep(int tab, const QString& name)
    {
        // Pages of a tab widget other than the current one are hidden, so the tab is chosen first.
        // The events are then processed so that layout is settled before the grab.
        view_->tabs()->setCurrentIndex(tab);
        view_->show();
        QApplication::processEvents();
        const QImage picture = view_->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        // Unset and empty mean the same here: the picture is still taken and checked for not being
        // null, but no file is written.
        QString folder = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + ".png"));
    }

    AppSettings& settings = AppSettings::shared();
    std::unique_ptr<SettingsView> view_;
};

TEST_F(SettingsViewTest, OpensOnTheFirstOfThreeTabsAtAFixedSize)
{
    QTabWidget* tabs = view_->tabs();
    // The checks below index tabs 0 to 2, so a wrong count ends the test here.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "Appearance");
    EXPECT_EQ(tabs->tabText(2), "Keyboard Shortcuts");
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_FALSE(tabs->tabIcon(tab).isNull()) << tab;
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->size(), QSize(560, 520));
    EXPECT_TRUE(qobject_cast<GeneralSettings*>(tabs->widget(0)));
    EXPECT_TRUE(qobject_cast<AppearanceSettings*>(tabs->widget(1)));
    EXPECT_TRUE(qobject_cast<ShortcutsReference*>(tabs->widget(2)));
}

// The settings command opens one window and brings that same one forward afterwards; a closed
// one is gone, and the next command makes a new one.
TEST_F(SettingsViewTest, TheSettingsCommandKeepsOneWindow)
{
    // A QPointer becomes null when its window is deleted, which is what the wait after close()
    // looks for. A plain pointer could not tell a deleted window from a living one.
    QPointer<SettingsView> first = SettingsView::showShared();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // All of it on the screen, whatever the window manager would do.
    const QRect room = first->screen()->availableGeometry();
    // The frame is compared, not the bare widget, so a title bar pushed off the screen's top edge
    // also fails the test.
    EXPECT_TRUE(room.contains(first->frameGeometry()))
        << first->frameGeometry().y() << "+" << first->frameGeometry().height();
    EXPECT_EQ(SettingsView::showShared(), first.data());
    EXPECT_EQ(SettingsView::shared(), first.data());
    first->close();
    EXPECT_TRUE(testing_support::waitUntil([&] { return first.isNull(); }));
    EXPECT_EQ(SettingsView::shared(), nullptr);
    EXPECT_NE(SettingsView::showShared(), nullptr);
}

// Every switch writes its own key at once, in both directions.
TEST_F(SettingsViewTest, EachSwitchWritesItsKey)
{
    // The object name and the key are listed apart because they need not agree: showFolderPreviews
    // writes showThumbnails.
    const struct {
        const char* control;
        const char* key;
    } switches[] = {
        {"reopenLastFolder", "reopenLastFolder"},
        {"showHidden", "showHidden"},
        {"foldersFirst", "foldersFirst"},
        {"calculateFolderSizes", "calculateFolderSizes"},
        {"openArchivesAsFolders", "openArchivesAsFolders"},
        {"windowsFolderIcons", "windowsFolderIcons"},
        {"showFolderPreviews", "showThumbnails"},
        {"showNavigationPane", "showNavigationPane"},
        {"showDetailsPane", "showDetailsPane"},
    };
    for (const auto& test : switches) {
        SCOPED_TRACE(test.control);
        // The new variable is already in scope in its own initialiser and hides the fixture's
        // method of the same name, hence the explicit this.
        auto* control = this->control<QCheckBox>(test.control);
        ASSERT_TRUE(control);
        // Starting from whatever the box shows keeps the test free of assumptions about defaults.
        // The second click also puts the setting back.
        const bool before = control->isChecked();
        control->click();
        EXPECT_EQ(stored(test.key), QVariant(!before));
        control->click();
        EXPECT_EQ(stored(test.key), QVariant(before));
    }
}

// The pickers, the slider and the colour wells write their keys in their stored forms.
TEST_F(SettingsViewTest, EachChoiceWritesItsKey)
{
    // The picker indexes follow the order of the entries, so inserting one moves the rest:
    // graphite is index 6 because System is 0 and five colours stand between. A combo box signals
    // an index change only if the index really changes, so a new case must choose something the
    // picker does not show at that moment.
    const struct {
        const char* name;
        std::function<void()> choose;
        const char* key;
        QVariant value;
    } cases[] = {
        {"Backspace moves to the Trash",
         [this] { control<QComboBox>("deleteKeyBehavior")->setCurrentIndex(0); },
         "deleteKeyBehavior", "trash"},
        {"the accent is graphite", [this] { control<QComboBox>("accent")->setCurrentIndex(6); },
         "accent", "graphite"},
        {"the default view is the column list",
         [this] { control<QComboBox>("defaultViewMode")->setCurrentIndex(2); }, "defaultViewMode",
         "flowList"},
        {"the default view is Details",
         [this] { control<QComboBox>("defaultViewMode")->setCurrentIndex(3); }, "defaultViewMode",
         "list"},
        {"the icon is a gradient",
         [this] { control<QComboBox>("appIconStyle")->setCurrentIndex(3); }, "appIconStyle",
         "gradient"},
        {"the icon size moves in steps of 8",
         [this] { control<QSlider>("iconSize")->setValue(12); }, "iconSize", 96.0},
        {"the first colour is kept as six lower-case digits",
         [this] { control<ColorWell>("appIconColor")->choose(QColor(0xAB, 0x12, 0xCD)); },
         "appIconColor", "ab12cd"},
        {"the second colour too",
         [this] {
             // Half of 255 is 127.5, and the expected digits 7f are 127: the fraction is cut off,
             // not rounded up to 80.
             control<ColorWell>("appIconColor2")->choose(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
         },
         "appIconColor2", "7f7f7f"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        test.choose();
        EXPECT_EQ(stored(test.key), test.value);
    }
}

// Changes made elsewhere (the View menu, another window) show at once, and showing them writes
// nothing back: a size off the slider's steps stays as it was set.
TEST_F(SettingsViewTest, TheControlsFollowChangedSettings)
{
    settings.setShowHidden(true);
    settings.setShowDetailsPane(true);
    settings.setDeleteKeyBehavior(DeleteKeyAction::trash);
    settings.setAccent(AccentChoice::orange);
    settings.setDefaultViewMode(ViewMode::tiles);
    settings.setIconSize(100);
    EXPECT_TRUE(control<QCheckBox>("showHidden")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("showDetailsPane")->isChecked());
    EXPECT_EQ(control<QComboBox>("deleteKeyBehavior")->currentText(), "Move to Trash");
    EXPECT_EQ(control<QComboBox>("accent")->currentText(), "Orange");
    EXPECT_EQ(control<QComboBox>("defaultViewMode")->currentText(), "Tiles");
    EXPECT_EQ(control<QLabel>("iconSizeLabel")->text(), "Icon size: 100 px");
    // The slider counts steps of 8 and 100 / 8 is 12.5, so it stands at 13, which reads as 104.
    // The label and the setting must still say 100; if moving the slider to follow a setting wrote
    // back, the next check would find 104.
    EXPECT_EQ(control<QSlider>("iconSize")->value() * AppearanceSettings::iconSizeStep, 104);
    EXPECT_EQ(settings.iconSize(), 100.0);
    EXPECT_EQ(settings.deleteKeyBehavior(), DeleteKeyAction::trash);

    settings.setAppIconStyle(AppIconStyle::windows);
    EXPECT_EQ(control<QComboBox>("appIconStyle")->currentText(), "Windows yellow");
    settings.setAppIconColor("00ff00");
    EXPECT_EQ(control<ColorWell>("appIconColor")->color(), QColor(0, 255, 0));
}

// The pickers' choices read the same in every language, while the labels around them follow it.
TEST_F(SettingsViewTest, ThePickerChoicesStayAsTheyStandInFrench)
{
    QTranslator french;
    ASSERT_TRUE(french.load(":/i18n/explorer_fr.qm"));
    QCoreApplication::installTranslator(&french);
    // The texts are collected while the translator is installed and compared after it is removed.
    // The French icon size text below proves that the translation was in force, so the English
    // picker entries are not just the result of a translator that did nothing.
    const QStringList backspace = GeneralSettings::deleteKeyOptions();
    const QStringList accents = AppearanceSettings::accentOptions();
    const QString iconSize = AppearanceSettings::iconSizeText(72);
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(backspace,
              (QStringList{"Move to Trash", "Go back to the previous folder (like on a PC)"}));
    EXPECT_EQ(accents,
              (QStringList{"System", "Blue", "Purple", "Pink", "Orange", "Green", "Graphite"}));
    EXPECT_EQ(iconSize, "Taille des icônes : 72 px");
}

// The slider keeps to 32 to 512 in steps of 8, and its text shows whole pixels.
TEST_F(SettingsViewTest, TheIconSizeSliderKeepsItsRangeAndSteps)
{
    auto* slider = control<QSlider>("iconSize");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->minimum() * AppearanceSettings::iconSizeStep, 32);
    EXPECT_EQ(slider->maximum() * AppearanceSettings::iconSizeStep, 512);
    // QSlider clamps to its range: 64 + 5 becomes 64, which is 512. One step down is 63, or 504,
    // and 0 is raised to the minimum of 4, or 32.
    slider->setValue(slider->maximum() + 5);
    EXPECT_EQ(settings.iconSize(), 512.0);
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(settings.iconSize(), 504.0);
    slider->setValue(0);
    EXPECT_EQ(settings.iconSize(), 32.0);
    EXPECT_EQ(control<QLabel>("iconSizeLabel")->text(), "Icon size: 32 px");
    EXPECT_EQ(AppearanceSettings::iconSizeText(72), "Icon size: 72 px");
    // The fraction is dropped, so 72.9 does not become 73.
    EXPECT_EQ(AppearanceSettings::iconSizeText(72.9), "Icon size: 72 px");
}

// Only the colours the style uses have wells; a colour text that is not a colour shows as the
// system blue or pink, in the wells and in the preview, and stays stored as it was.
TEST_F(SettingsViewTest, TheAppIconRowShowsTheColoursItsStyleUses)
{
    const struct {
        AppIconStyle::Value style;
        bool first;
        bool second;
    } cases[] = {
        {AppIconStyle::tavelin, false, false},
        {AppIconStyle::windows, false, false},
        {AppIconStyle::custom, true, false},
        {AppIconStyle::gradient, true, true},
    };
    auto* well = control<ColorWell>("appIconColor");
    auto* well2 = control<ColorWell>("appIconColor2");
    auto* preview = control<QLabel>("appIconPreview");
    ASSERT_TRUE(well && well2 && preview);
    for (const auto& test : cases) {
        SCOPED_TRACE(AppIconStyle::rawValue(test.style).toStdString());
        settings.setAppIconStyle(test.style);
        // The view is not shown in this test, so isVisible() would be false for both wells
        // whatever the style. isHidden() tells whether the well itself was hidden.
        EXPECT_EQ(!well->isHidden(), test.first);
        EXPECT_EQ(!well2->isHidden(), test.second);
        EXPECT_EQ(preview->size(), QSize(36, 36));
    }

    // The loop leaves the style at gradient, the one that uses both colours, so both fallbacks
    // reach the preview. The second text fails to count as a colour because of its leading #; the
    // stored form is six bare digits.
    settings.setAppIconColor("zzzzzz");
    settings.setAppIconColor2("#1fb8c9");
    EXPECT_EQ(well->color(), AppIcon::fallbackColor());
    EXPECT_EQ(well2->color(), AppIcon::fallbackColor2());
    const QImage expected = AppIcon::render(AppIconStyle::gradient, AppIcon::fallbackColor(),
                                            AppIcon::fallbackColor2(), 96);
    // Images in different pixel formats do not compare equal, so the preview is converted to the
    // format of the freshly drawn icon first.
    EXPECT_EQ(preview->pixmap().toImage().convertToFormat(expected.format()), expected);
    EXPECT_EQ(stored("appIconColor"), "zzzzzz");
    EXPECT_EQ(stored("appIconColor2"), "#1fb8c9");
}

// The reference lists thirty rows in this system's key names; Backspace's row reads the same
// whatever Backspace is set to do.
TEST_F(SettingsViewTest, TheShortcutsReferenceListsTheKeys)
{
    const auto shortcuts = ShortcutsReference::shortcuts();
    ASSERT_EQ(shortcuts.size(), 30u);
    EXPECT_EQ(shortcuts[3], ShortcutsReference::Shortcut("F3  Ctrl+F", "Search"));
    EXPECT_EQ(shortcuts[5],
              ShortcutsReference::Shortcut("Backspace", "Back to the previous folder"));
    EXPECT_EQ(shortcuts[10].first, "Shift+Delete");
    EXPECT_EQ(shortcuts[19].first, "Ctrl+Tab  Ctrl+Shift+Tab");
    EXPECT_EQ(shortcuts[29], ShortcutsReference::Shortcut("Mouse side buttons", "Back / Forward"));

    const auto* list = view_->findChild<QTreeWidget*>(QStringLiteral("shortcuts"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->topLevelItemCount(), 30);
    EXPECT_EQ(list->columnWidth(0), 190);
    // Every keys text shows whole in its column, a long one on a line per alternative.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const QFontMetrics metrics(item->font(0));
        for (const QString& line : item->text(0).split('\n'))
            EXPECT_LT(metrics.horizontalAdvance(line), 190) << line.toStdString();
        // The reference separates alternatives by two spaces and the list puts them on lines of
        // their own, so "Ctrl+Tab  Ctrl+Shift+Tab" is two lines in row 19. Joining the lines again
        // must give the original text.
        EXPECT_EQ(item->text(0).split('\n').join("  "), shortcuts[std::size_t(row)].first);
        EXPECT_EQ(item->text(1), shortcuts[std::size_t(row)].second);
    }
    settings.setDeleteKeyBehavior(DeleteKeyAction::trash);
    EXPECT_EQ(list->topLevelItem(5)->text(0), "Backspace");
    EXPECT_EQ(ShortcutsReference::shortcuts()[5].second, "Back to the previous folder");
}

TEST_F(SettingsViewTest, Pictures)
{
    // Gradient shows both colour wells, so the picture of the Appearance tab has the fullest icon
    // row.
    settings.setAppIconStyle(AppIconStyle::gradient);
    keep(0, "settings-general");
    keep(1, "settings-appearance");
    keep(2, "settings-shortcuts");
}

} // namespace
