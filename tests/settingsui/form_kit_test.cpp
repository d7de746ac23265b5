#include "brand/brand.h"
#include "brand/elided_line.h"
#include "brand/text_styles.h"
#include "platform/platform.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace {

class FormKitTest : public testing_support::SimDesktopTest {
protected:
    FormKitTest()
    {
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
    }

    PrefsStore store_{platform().scheduler()};
    PrefsBinder binder_{store_};
    int changes_ = 0;
};

TEST_F(FormKitTest, ASliderShowsAndWritesRealValuedSteps)
{
    // Steps of 0.05 from 0 to 1: the tree's 0.5 shows at step 10.
    SliderRow slider(QStringLiteral("Intensity"), 0, 1, 0.05,
                     [](double value) { return QString::number(value, 'f', 2); });
    binder_.bindValue(
        &slider, [](const AppPrefs& config) { return config.taskbar.lookIntensity; },
        [](AppPrefs& config, double value) { config.taskbar.lookIntensity = value; });
    EXPECT_EQ(slider.slider()->maximum(), 20);
    EXPECT_EQ(slider.slider()->value(), 10);
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("0.50"));
    EXPECT_EQ(changes_, 0);

    slider.slider()->setValue(13);
    EXPECT_EQ(changes_, 1);
    EXPECT_DOUBLE_EQ(store_.config().taskbar.lookIntensity, 0.65);

    // A value between steps, or out of range, shows the nearest step and is not rewritten.
    const struct {
        double stored;
        int step;
    } cases[] = {{0.52, 10}, {0.53, 11}, {-4, 0}, {7, 20}, {std::nan(""), 0}};
    for (const auto& each : cases) {
        store_.update([&](AppPrefs& config) { config.taskbar.lookIntensity = each.stored; });
        const int changes = changes_;
        EXPECT_EQ(slider.slider()->value(), each.step) << each.stored;
        EXPECT_EQ(changes_, changes);
        if (!std::isnan(each.stored)) {
            EXPECT_EQ(store_.config().taskbar.lookIntensity, each.stored);
        }
    }
    EXPECT_DOUBLE_EQ(slider.valueAt(20), 1.0);
}

TEST_F(FormKitTest, TheChosenSegmentIsFilledWithTheAccentAndTheOthersAreNot)
{
    SegmentedRow segments(QStringLiteral("Side"), {QStringLiteral("Left"), QStringLiteral("Right")});
    segments.resize(400, 60);
    const auto middle = [&segments](int index) {
        QAbstractButton* button = segments.segment(index);
        const QImage picture = button->grab().toImage();
        return picture.pixelColor(picture.width() / 8, picture.height() / 2);
    };
    const int accentHue = Brand::accent().hsvHue();
    for (const int chosen : {0, 1}) {
        segments.setIndex(chosen);
        const QColor filled = middle(chosen);
        const QColor other = middle(1 - chosen);
        EXPECT_GT(filled.hsvSaturation(), 100) << chosen;
        EXPECT_LT(std::abs(filled.hsvHue() - accentHue), 20) << chosen;
        EXPECT_LT(other.hsvSaturation(), 60) << chosen;
    }
}

TEST_F(FormKitTest, ControlsWriteOnlyWhatTheUserChanges)
{
    ToggleRow toggle(QStringLiteral("Auto-hide"));
    PickerRow picker(QStringLiteral("Choice"), {QStringLiteral("a"), QStringLiteral("b")});
    SegmentedRow segments(QStringLiteral("Side"), {QStringLiteral("L"), QStringLiteral("R")});
    StepperRow stepper(QStringLiteral("Gap"), 0, 40, 2, QStringLiteral("pt"));
    binder_.bindToggle(
        toggle.toggle(), [](const AppPrefs& config) { return config.taskbar.autoHide; },
        [](AppPrefs& config, bool on) { config.taskbar.autoHide = on; });
    binder_.bindIndex(
        picker.picker(), [](const AppPrefs& config) { return config.windowThumbnails ? 1 : 0; },
        [](AppPrefs& config, int index) { config.windowThumbnails = index == 1; });
    binder_.bindIndex(
        &segments, [](const AppPrefs& config) { return config.pcMode ? 1 : 0; },
        [](AppPrefs& config, int index) { config.pcMode = index == 1; });
    binder_.bindValue(
        stepper.stepper(), [](const AppPrefs& config) { return int(config.snapping.gap); },
        [](AppPrefs& config, int value) { config.snapping.gap = value; });
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(picker.picker()->currentIndex(), 1);
    EXPECT_EQ(segments.index(), 1);

    // Outside changes are shown and not written back.
    store_.update([](AppPrefs& config) {
        config.taskbar.autoHide = !config.taskbar.autoHide;
        config.windowThumbnails = false;
        config.pcMode = false;
        config.snapping.gap = 12;
    });
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(toggle.toggle()->isChecked(), store_.config().taskbar.autoHide);
    EXPECT_EQ(picker.picker()->currentIndex(), 0);
    EXPECT_EQ(segments.index(), 0);
    EXPECT_EQ(stepper.stepper()->value(), 12);

    // Each user action is one assignment.
    const bool hidden = store_.config().taskbar.autoHide;
    toggle.toggle()->click();
    EXPECT_EQ(store_.config().taskbar.autoHide, !hidden);
    emit picker.picker()->activated(1);
    EXPECT_TRUE(store_.config().windowThumbnails);
    segments.segment(1)->click();
    EXPECT_TRUE(store_.config().pcMode);
    stepper.stepper()->stepUp();
    EXPECT_EQ(store_.config().snapping.gap, 14);
    EXPECT_EQ(changes_, 5);
    // Choosing what is already there writes nothing.
    segments.segment(1)->click();
    emit picker.picker()->activated(1);
    EXPECT_EQ(changes_, 5);
}

TEST_F(FormKitTest, AListSectionIsRebuiltOnlyWhenItsIdentifiersChange)
{
    QList<QStringList> builds;
    SectionCard card(QStringLiteral("Apps"));
    binder_.bindList(
        [](const AppPrefs& config) { return config.keyboard.nativeCtrlApps; },
        [&](const QStringList& ids) {
            builds << ids;
            card.clearRows();
            for (const QString& id : ids) {
                auto* line = new ElidedLine(Qt::ElideMiddle);
                line->setText(id);
                card.addRow(line);
            }
        });
    ASSERT_EQ(builds.size(), 1);
    const QStringList first = builds.first();

    store_.update([](AppPrefs& config) { config.taskbar.autoHide = !config.taskbar.autoHide; });
    EXPECT_EQ(builds.size(), 1);
    store_.update([](AppPrefs& config) { config.keyboard.nativeCtrlApps << QStringLiteral("app.a"); });
    ASSERT_EQ(builds.size(), 2);
    EXPECT_EQ(builds.last(), first + QStringList{QStringLiteral("app.a")});
    EXPECT_EQ(card.rowCount(), first.size() + 1);
    store_.update([](AppPrefs& config) { config.pcMode = !config.pcMode; });
    EXPECT_EQ(builds.size(), 2);
    EXPECT_EQ(changes_, 3);
}

// Rows of a rebuilt list are deleted with the controls bound in them: a later publication
// leaves those bindings alone instead of reaching into deleted controls.
TEST_F(FormKitTest, AControlDeletedAfterBindingIsNoLongerShown)
{
    int reads = 0;
    auto* toggle = new QCheckBox;
    binder_.bindToggle(
        toggle,
        [&](const AppPrefs& config) {
            ++reads;
            return config.pcMode;
        },
        [](AppPrefs& config, bool on) { config.pcMode = on; });
    ASSERT_EQ(reads, 1);
    store_.update([](AppPrefs& config) { config.pcMode = !config.pcMode; });
    EXPECT_EQ(reads, 2);
    delete toggle;
    store_.update([](AppPrefs& config) { config.pcMode = !config.pcMode; });
    store_.update([](AppPrefs& config) { config.pcMode = !config.pcMode; });
    EXPECT_EQ(reads, 2);
}

// The module switch's heading is a headline, its caption a callout and its detail a caption; a
// labelled value is shown, not selected.
TEST_F(FormKitTest, TheModuleSwitchsThreeLinesAndAValueRow)
{
    ModuleSwitch module(SettingsPane::clipboard, QStringLiteral("Clipboard history"),
                        QStringLiteral("More"));
    QList<QLabel*> lines = module.findChildren<QLabel*>();
    ASSERT_EQ(lines.size(), 3);
    const QFont body = module.font();
    EXPECT_EQ(lines[0]->font().weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(lines[0]->font()).pixelSize(), QFontInfo(body).pixelSize());
    EXPECT_EQ(QFontInfo(lines[1]->font()).pixelSize(),
              QFontInfo(TextStyles::font(TextStyle::callout, body)).pixelSize());
    EXPECT_EQ(lines[1]->font().weight(), body.weight());
    EXPECT_EQ(QFontInfo(lines[2]->font()).pixelSize(),
              QFontInfo(TextStyles::font(TextStyle::caption, body)).pixelSize());

    ValueRow value(QStringLiteral("Version"), QStringLiteral("1.2"));
    EXPECT_EQ(value.valueLabel()->textInteractionFlags(), Qt::NoTextInteraction);
}

TEST_F(FormKitTest, OutsideTextIsShownAsPlainTextAndElided)
{
    const QString markup = QStringLiteral("<b>Bold</b> <a href=\"x\">link</a>");
    const QString huge(10000, QLatin1Char('W'));

    ElidedLine label(Qt::ElideMiddle);
    label.setText(markup);
    label.resize(400, 20);
    EXPECT_EQ(label.shownText(), markup);

    label.setText(huge);
    label.resize(300, 20);
    EXPECT_LT(label.shownText().size(), 300);
    EXPECT_TRUE(label.shownText().contains(QChar(0x2026)));
    EXPECT_EQ(label.text(), huge);
    EXPECT_LE(label.sizeHint().width(), 482);
    EXPECT_LT(label.toolTip().size(), huge.size());

    // Rows and captions show what a page hands them as it is.
    ToggleRow row(markup, markup);
    EXPECT_EQ(row.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.captionLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.titleLabel()->text(), markup);
    StatusRow status(markup, huge);
    EXPECT_EQ(status.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(SettingsStyle::caption(markup, &row)->textFormat(), Qt::PlainText);
}

} // namespace
