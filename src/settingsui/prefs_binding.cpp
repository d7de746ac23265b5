/*
 * Keeps widgets and the settings store in step in both directions. A bind call hands add a show
 * function, run at once and again on each configChanged, and connects the control's own signal to
 * a setter that goes through write. Both directions share refreshing_: while it is set, whatever
 * the controls signal is taken for an echo and not written. A user's change is first compared with
 * the stored value, so an unchanged one causes no assignment.
 */
#include "settingsui/prefs_binding.h"

#include "settings/prefs_store.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/settings_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>

#include <memory>

PrefsBinder::PrefsBinder(PrefsStore& store, QObject* parent) : QObject(parent), store_(store)
{
    connect(&store_, &PrefsStore::configChanged, this, &PrefsBinder::refresh);
}

void PrefsBinder::add(QObject* control, std::function<void(const AppPrefs&)> show)
{
    // The old value is put back rather than false, because a list rebuilt during a refresh can add
    // bindings, and clearing the flag there would let the rest of that refresh write.
    const bool was = refreshing_;
    refreshing_ = true;
    show(store_.config());
    refreshing_ = was;
    // The flag beside the pointer tells a show that never had a control from one whose control is
    // gone, as the pointer is null in both cases.
    shows_.push_back({control, control != nullptr, std::move(show)});
}

void PrefsBinder::refresh()
{
    const bool was = refreshing_;
    refreshing_ = true;
    const AppPrefs& config = store_.config();
    // A show may rebuild rows and so add bindings: walk by index. A control deleted since it
    // was bound (a row of a rebuilt list) is skipped, and its binding dropped afterwards.
    for (std::size_t i = 0; i < shows_.size(); ++i) {
        if (!shows_[i].guarded || shows_[i].control)
            shows_[i].show(config);
    }
    std::erase_if(shows_, [](const Show& show) { return show.guarded && !show.control; });
    refreshing_ = was;
}

void PrefsBinder::write(const std::function<void(AppPrefs&)>& change)
{
    if (refreshing_)
        return;
    store_.update(change);
}

void PrefsBinder::bindToggle(QAbstractButton* toggle, Getter<bool> get, Setter<bool> set)
{
    add(toggle, [toggle, get](const AppPrefs& config) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(get(config));
    });
    connect(toggle, &QAbstractButton::toggled, this, [this, get, set](bool on) {
        if (refreshing_ || get(store_.config()) == on)
            return;
        write([&](AppPrefs& config) { set(config, on); });
    });
}

void PrefsBinder::bindIndex(QComboBox* picker, Getter<int> get, Setter<int> set)
{
    add(picker, [picker, get](const AppPrefs& config) {
        const QSignalBlocker blocker(picker);
        const int index = get(config);
        // An index the picker lacks clears the choice: with two entries, a stored 5 becomes -1.
        picker->setCurrentIndex(index >= 0 && index < picker->count() ? index : -1);
    });
    connect(picker, &QComboBox::activated, this, [this, get, set](int index) {
        if (refreshing_ || index < 0 || get(store_.config()) == index)
            return;
        write([&](AppPrefs& config) { set(config, index); });
    });
}

void PrefsBinder::bindIndex(SegmentedRow* segments, Getter<int> get, Setter<int> set)
{
    // No blocker here: setIndex checks buttons in code, and indexChosen comes from clicks alone.
    add(segments, [segments, get](const AppPrefs& config) { segments->setIndex(get(config)); });
    connect(segments, &SegmentedRow::indexChosen, this, [this, get, set](int index) {
        if (refreshing_ || get(store_.config()) == index)
            return;
        write([&](AppPrefs& config) { set(config, index); });
    });
}

void PrefsBinder::bindValue(SliderRow* slider, Getter<double> get, Setter<double> set)
{
    add(slider, [slider, get](const AppPrefs& config) { slider->setValue(get(config)); });
    connect(slider, &SliderRow::valueChosen, this, [this, get, set](double value) {
        if (refreshing_ || get(store_.config()) == value)
            return;
        write([&](AppPrefs& config) { set(config, value); });
    });
}

void PrefsBinder::bindValue(QSpinBox* stepper, Getter<int> get, Setter<int> set)
{
    add(stepper, [stepper, get](const AppPrefs& config) {
        // The spin box clamps what it is given, and with its signals blocked the clamped number is
        // not written back: in a range of 320 to 1920 a stored 2000 shows as 1920 and stays 2000.
        const QSignalBlocker blocker(stepper);
        stepper->setValue(get(config));
    });
    connect(stepper, &QSpinBox::valueChanged, this, [this, get, set](int value) {
        if (refreshing_ || get(store_.config()) == value)
            return;
        write([&](AppPrefs& config) { set(config, value); });
    });
}

void PrefsBinder::bindHotKey(HotKeyRow* row, Getter<HotKey> get, Setter<HotKey> set)
{
    add(row, [row, get](const AppPrefs& config) {
        const HotKey shown = get(config);
        if (row->hotKey() != shown)
            row->setHotKey(shown);
    });
    connect(row, &HotKeyRow::recorded, this, [this, get, set](const HotKey& hotKey) {
        if (refreshing_ || get(store_.config()) == hotKey)
            return;
        write([&](AppPrefs& config) { set(config, hotKey); });
    });
}

void PrefsBinder::follow(std::function<void(const AppPrefs&)> show)
{
    // With no control to guard it, the show runs as long as the binder lives, so whatever it
    // captures must last as long.
    add(nullptr, std::move(show));
}

void PrefsBinder::bindList(Getter<QStringList> ids, std::function<void(const QStringList&)> rebuild)
{
    // Shared, so that copies of the function remember the same list. It starts unset rather than
    // empty, which makes the first run rebuild even for an empty list.
    auto shown = std::make_shared<std::optional<QStringList>>();
    add(nullptr, [ids, rebuild, shown](const AppPrefs& config) {
        QStringList now = ids(config);
        if (*shown == now)
            return;
        *shown = now;
        rebuild(now);
    });
}
