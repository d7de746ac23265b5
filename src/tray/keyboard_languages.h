#pragma once

#include "platform/keyboard_layouts.h"
#include "platform/scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

struct BarPrefs;

// The keyboard input sources behind the tray's language button: the enabled ones, the selected
// one, a short label for each (two sources of one language told apart by a word of their
// names), and the switch to another. It follows the platform's keyboard layouts: a change
// there is read again at once, 0.5 s and 2 s later, since the system settles its sources in
// steps. Main thread.
class KeyboardLanguages final : public QObject {
    Q_OBJECT
public:
    using Source = platform::InputSource;

    // The text shown for a source: a short code ("FR"), and a second line when other sources
    // share that code.
    struct Label {
        QString code;
        std::optional<QString> variant;
        bool operator==(const Label&) const = default;
    };

    // One row of the switching menu.
    struct MenuItem {
        QString title; // the source's name
        QString id;    // the source's identifier
        bool checked = false;
        bool operator==(const MenuItem&) const = default;
    };

    // Reads the sources once and follows their changes.
    KeyboardLanguages(platform::KeyboardLayouts& layouts, platform::Scheduler& scheduler);
    ~KeyboardLanguages() override;

    // The one the shell installed at start; asserted.
    static KeyboardLanguages& shared();
    // Installs `instance` (nullptr: none); the caller keeps it.
    static void install(KeyboardLanguages* instance);
    // The installed one, or null before the shell made it.
    static KeyboardLanguages* installed();

    const std::optional<Source>& current() const { return current_; }
    const QList<Source>& sources() const { return sources_; }
    // The label of the current source, worked out among the enabled ones (the current one
    // added when it is not among them); none without a current source.
    std::optional<Label> label() const;
    // Whether the tray shows the button: two sources or more, and a current one with a label.
    bool showsButton() const;

    // Reads the sources and the selected one; publishes only what changed.
    void reload();
    // Reads again, then the rows of the menu: the sources in order, the current one checked.
    QList<MenuItem> menuItems();
    // Selects the source `id` and reads again; a source that is gone changes nothing (the next
    // reading shows the true state) and answers false.
    bool choose(const QString& id);
    // Opens the keyboard settings: here the suite's own Keyboard page.
    void openSettings();

    // The code of a source: its identifier's last component through the table of keyboard
    // names, else its language's two letters, else the first two letters of its name,
    // upper-cased.
    static QString code(const Source& source);
    // The labels of a list of sources by identifier.
    static QHash<QString, Label> labels(const QList<Source>& sources);
    // Where the menu's top-left corner goes, in the screen space (y up): centred on the
    // pointer, its bottom edge 6 points above the bar of the screen under the pointer (else
    // of `mainScreen`).
    static QPointF menuTopLeft(const QPointF& pointer, const QList<QRectF>& screens,
                               const std::optional<QRectF>& mainScreen, const BarPrefs& bar,
                               const QSizeF& menuSize);

    // The reading delays after a change of the sources.
    static constexpr platform::Duration settleDelays[] = {
        std::chrono::milliseconds(0), std::chrono::milliseconds(500), std::chrono::seconds(2)};

signals:
    void currentChanged();
    void sourcesChanged();

private:
    void changed();

    platform::KeyboardLayouts& layouts_;
    platform::Scheduler& scheduler_;
    std::optional<Source> current_;
    QList<Source> sources_;
};
