#pragma once

#include "settings/hot_key.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class HotKeyRow;
class PrefsStore;
class QAbstractButton;
class QComboBox;
class QSpinBox;
class SegmentedRow;
class SliderRow;
struct AppPrefs;

// Ties a page's controls to fields of the settings store's tree. A control shows its field
// whenever the tree is published, without writing anything back; only what the user does to a
// control writes, as one assignment of the whole tree, and only when the field's value changes.
// The store saves 0.4 s after the last assignment.
class PrefsBinder final : public QObject {
    Q_OBJECT
public:
    template <class T> using Getter = std::function<T(const AppPrefs&)>;
    template <class T> using Setter = std::function<void(AppPrefs&, T)>;

    explicit PrefsBinder(PrefsStore& store, QObject* parent = nullptr);

    PrefsStore& store() const { return store_; }

    // A switch or check box.
    void bindToggle(QAbstractButton* toggle, Getter<bool> get, Setter<bool> set);
    // A pop-up menu or a segmented control by the index of its choice (-1 shows none).
    void bindIndex(QComboBox* picker, Getter<int> get, Setter<int> set);
    void bindIndex(SegmentedRow* segments, Getter<int> get, Setter<int> set);
    // A slider of real values.
    void bindValue(SliderRow* slider, Getter<double> get, Setter<double> set);
    // A whole number with a stepper.
    void bindValue(QSpinBox* stepper, Getter<int> get, Setter<int> set);
    // A shortcut row: what it records is stored.
    void bindHotKey(HotKeyRow* row, Getter<HotKey> get, Setter<HotKey> set);
    // Something that only shows what the tree holds (a status line, a note).
    void follow(std::function<void(const AppPrefs&)> show);
    // A list section: `rebuild` makes its rows again when the identifiers of its entries (in
    // order) change, and only then; it runs once now.
    void bindList(Getter<QStringList> ids, std::function<void(const QStringList&)> rebuild);

    // A change the user asked for that no control above carries: one assignment of the tree.
    void write(const std::function<void(AppPrefs&)>& change);

    // Shows the tree now in every bound control.
    void refresh();

private:
    // `control` (may be null for what shows no one control) guards the show: once it is
    // deleted, the show is no longer run.
    void add(QObject* control, std::function<void(const AppPrefs&)> show);

    PrefsStore& store_;
    struct Show {
        QPointer<QObject> control;
        bool guarded = false;
        std::function<void(const AppPrefs&)> show;
    };
    std::vector<Show> shows_;
    // Set while the controls are brought up to date; what they signal then is no user's doing.
    bool refreshing_ = false;
};
