/*
 * Builds the cards that edit button actions, the held button and the per-app mouse rules, together
 * with the action editor and the row list they are made of. The widgets are views on AppPrefs:
 * getters read a value from it, setters change it inside a binder's write, and follow callbacks
 * adjust text and visibility. List entries are looked up by their id at the time of a read or
 * write rather than kept as pointers, so an entry that has gone reads as a default and takes no
 * write. When the id list arrives in rebuild, the old rows are dropped and new ones are built with
 * a binder of their own. Pickers work with positions, so the order of their labels has to agree
 * with the enum or table behind them.
 */
#include "settingsui/mouse_sections.h"

#include "brand/app_label.h"
#include "brand/symbols.h"
#include "core/system_words.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/hotkey_row.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QUuid>

#include <array>
#include <limits>
#include <utility>

namespace {

// Has to equal the context written in the QT_TRANSLATE_NOOP marks below: the translations are
// filed under that name, and a lookup under another one gives back the English source text.
const char* const labelsContext = "MouseLabels";

// The text of a value with two fraction digits in the user's locale ("1.00", "1,00").
QString twoDecimals(double value)
{
    // Two digits show steps of 0.25 exactly; with one digit 0.25 and 0.75 would be rounded.
    return QLocale().toString(value, 'f', 2);
}

// An icon-only button that removes a row.
QPushButton* removeButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("remove"));
    button->setFlat(true);
    button->setIcon(Symbols::icon(QStringLiteral("minus.circle"), QColor(0xD7, 0x3A, 0x3A)));
    button->setToolTip(QCoreApplication::translate("MouseSections", "Remove"));
    // The button has no text, so a screen reader gets the tooltip's words as its name.
    button->setAccessibleName(button->toolTip());
    return button;
}

// A line of a list row: widgets side by side.
QHBoxLayout* lineOf(QBoxLayout* row)
{
    // The new layout gets no parent here because addLayout hands it to the row, which then owns
    // it.
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    row->addLayout(line);
    return line;
}

// The mapping of `id` in `config`, or nothing when it has gone.
ButtonMapping* mappingOf(AppPrefs& config, const QString& id)
{
    // The id is compared in the form without braces, the same form in which the card lists its
    // ids; if one side changed its format, no row would find its mapping. The pointer leads into
    // the list itself, so it is used at once and must not be kept across an append or a removal.
    for (ButtonMapping& mapping : config.mouse.mappings)
        if (mapping.id.toString(QUuid::WithoutBraces) == id)
            return &mapping;
    return nullptr;
}

const ButtonMapping* mappingOf(const AppPrefs& config, const QString& id)
{
    return mappingOf(const_cast<AppPrefs&>(config), id);
}

// The app's identifier is the key of a rule, and the first match wins. As with mappingOf, the
// pointer is good only until the list changes.
AppMouseRule* ruleOf(AppPrefs& config, const QString& bundleID)
{
    for (AppMouseRule& rule : config.pointer.appRules)
        if (rule.bundleID == bundleID)
            return &rule;
    return nullptr;
}

const AppMouseRule* ruleOf(const AppPrefs& config, const QString& bundleID)
{
    return ruleOf(const_cast<AppPrefs&>(config), bundleID);
}

} // namespace

namespace MouseLabels {

// The order here is that of the picker, not of the button numbers: position 0 is button 2, and the
// left button, number 0, comes at position 6. Code that stores a button has to go from position to
// number and back. The list is made on the first call and then kept, so its labels stay in the
// language installed at that moment.
const QList<Button>& buttons()
{
    static const QList<Button> list = [] {
        // The macro only marks the text for the translation tools and leaves the literal as it is;
        // the translation itself happens in the loop below.
        const std::array<std::pair<int, const char*>, 8> table{{
            {2, QT_TRANSLATE_NOOP("MouseLabels", "Middle button (wheel)")},
            {3, QT_TRANSLATE_NOOP("MouseLabels", "Back side button")},
            {4, QT_TRANSLATE_NOOP("MouseLabels", "Forward side button")},
            {5, QT_TRANSLATE_NOOP("MouseLabels", "Button 6")},
            {6, QT_TRANSLATE_NOOP("MouseLabels", "Button 7")},
            {7, QT_TRANSLATE_NOOP("MouseLabels", "Button 8")},
            {0, QT_TRANSLATE_NOOP("MouseLabels", "Left button (with keys)")},
            {1, QT_TRANSLATE_NOOP("MouseLabels", "Right button (with keys)")},
        }};
        QList<Button> out;
        for (const auto& [number, source] : table)
            out.append({number, QCoreApplication::translate(labelsContext, source)});
        return out;
    }();
    return list;
}

// Turns a stored button number into its picker position: 4 gives 2 and 1 gives 7. A number without
// a label, such as 8, gives -1. The comparison runs in 64 bits, so a very large stored number is
// not cut down to one that happens to match.
int buttonIndex(qint64 number)
{
    const QList<Button>& list = buttons();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].number == number)
            return i;
    return -1;
}

// The value of the kind is the index into the table, so a new kind needs its text at the same
// position. The null entry holds the place of the screenshot kind, whose name is returned
// separately; without it the later names would move up by one.
QString action(MouseActionKind kind)
{
    // In the order of the kinds.
    static const std::array<const char*, 25> sources{
        QT_TRANSLATE_NOOP("MouseLabels", "Nothing"),
        QT_TRANSLATE_NOOP("MouseLabels", "Mission Control (Task View)"),
        QT_TRANSLATE_NOOP("MouseLabels", "Windows of the current app"),
        QT_TRANSLATE_NOOP("MouseLabels", "Show the desktop"),
        QT_TRANSLATE_NOOP("MouseLabels", "All apps"),
        QT_TRANSLATE_NOOP("MouseLabels", "Previous desktop"),
        QT_TRANSLATE_NOOP("MouseLabels", "Next desktop"),
        QT_TRANSLATE_NOOP("MouseLabels", "Back"),
        QT_TRANSLATE_NOOP("MouseLabels", "Forward"),
        QT_TRANSLATE_NOOP("MouseLabels", "Middle click"),
        QT_TRANSLATE_NOOP("MouseLabels", "Start menu"),
        nullptr,
        QT_TRANSLATE_NOOP("MouseLabels", "Clipboard history"),
        QT_TRANSLATE_NOOP("MouseLabels", "Close the window"),
        QT_TRANSLATE_NOOP("MouseLabels", "Lock the screen"),
        QT_TRANSLATE_NOOP("MouseLabels", "Volume up"),
        QT_TRANSLATE_NOOP("MouseLabels", "Volume down"),
        QT_TRANSLATE_NOOP("MouseLabels", "Mute"),
        QT_TRANSLATE_NOOP("MouseLabels", "Play / Pause"),
        QT_TRANSLATE_NOOP("MouseLabels", "Next track"),
        QT_TRANSLATE_NOOP("MouseLabels", "Previous track"),
        QT_TRANSLATE_NOOP("MouseLabels", "Brightness up"),
        QT_TRANSLATE_NOOP("MouseLabels", "Brightness down"),
        QT_TRANSLATE_NOOP("MouseLabels", "Keyboard shortcut…"),
        QT_TRANSLATE_NOOP("MouseLabels", "Run a command…"),
    };
    // The name of the suite's screenshot tool, the same in every language.
    if (kind == MouseActionKind::screenshot)
        return QStringLiteral("Tavelin Snap");
    // Away from the Mac the short name replaces the table's entry, which carries both names.
    if (kind == MouseActionKind::missionControl && !SystemWords::onMac())
        return QCoreApplication::translate("MouseLabels", "Task View");
    // A negative value turns into a huge unsigned one, so the single bounds check catches it as
    // well as a value past the end. Both give an empty text.
    const auto index = std::size_t(kind);
    return index < sources.size() && sources[index]
               ? QCoreApplication::translate(labelsContext, sources[index])
               : QString();
}

} // namespace MouseLabels

// Edits one action that may live anywhere in the preferences: get and set say where, and the
// lambdas below keep copies of them. An edit reads the whole action, changes one field and stores
// the whole again, so the other fields survive. A typed command, for instance, is still there
// after switching the kind to "Back" and then to "Run a command…" again.
MouseActionEditor::MouseActionEditor(const QString& title, PrefsBinder& binder,
                                     PrefsBinder::Getter<MouseAction> get,
                                     PrefsBinder::Setter<MouseAction> set, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    QStringList kinds;
    // The picker's position is cast to the kind further down, so this table has to list the kinds
    // by value, from 0 and without gaps.
    for (const auto& [kind, name] : EnumNames<MouseActionKind>::table)
        kinds << MouseLabels::action(kind);
    kind_ = new PickerRow(title, kinds, this);
    kind_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(kind_);
    binder.bindIndex(
        kind_->picker(), [get](const AppPrefs& config) { return int(get(config).kind); },
        [get, set](AppPrefs& config, int index) {
            // Read from the config being written, not from a copy taken when the editor was built,
            // so changes made to the action since then are kept.
            MouseAction action = get(config);
            action.kind = MouseActionKind(index);
            set(config, action);
        });

    // Until a shortcut is recorded the row shows Win with the key that types C on a US layout.
    const auto shownShortcut = [get](const AppPrefs& config) {
        // The fallback is made up for display; the stored optional stays empty.
        return get(config).hotKey.value_or(HotKey{8, Mods::win, std::nullopt});
    };
    shortcut_ = new HotKeyRow(tr("Shortcut"), HotKey{8, Mods::win, std::nullopt}, this);
    layout->addWidget(shortcut_);
    // The binder is held by reference here and in the command's handler, so it has to live as long
    // as this editor can send signals.
    connect(shortcut_, &HotKeyRow::recorded, this, [&binder, get, set](const HotKey& hotKey) {
        binder.write([&](AppPrefs& config) {
            MouseAction action = get(config);
            action.hotKey = hotKey;
            set(config, action);
        });
    });

    commandRow_ = new QWidget(this);
    auto* commandLine = new QHBoxLayout(commandRow_);
    commandLine->setContentsMargins(0, 0, 0, 0);
    commandLine->addWidget(SettingsStyle::plainLabel(tr("Command"), commandRow_));
    command_ = new QLineEdit(commandRow_);
    command_->setObjectName(QStringLiteral("command"));
    command_->setAccessibleName(tr("Command"));
    // An example of a command, as one would type it.
    command_->setPlaceholderText(QStringLiteral("open -a Calculator"));
    // The system's fixed-width font comes with a size of its own; the field's size is put back so
    // the command matches the text around it.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(command_->font().pointSizeF());
    command_->setFont(mono);
    // A stored command of any length is shown and kept whole.
    command_->setMaxLength(std::numeric_limits<int>::max());
    commandLine->addWidget(command_, 1);
    layout->addWidget(commandRow_);
    // textEdited comes from the user's typing and not from setText, so the refresh in the follow
    // callback below does not lead back to a write. Text equal to the stored command is not
    // written again.
    connect(command_, &QLineEdit::textEdited, this, [&binder, get, set](const QString& text) {
        if (get(binder.store().config()).command == text)
            return;
        binder.write([&](AppPrefs& config) {
            MouseAction action = get(config);
            action.command = text;
            set(config, action);
        });
    });

    // Brings the editor in line with the stored action: the shortcut row and the command line show
    // only for their own kinds, and both are hidden for the rest.
    binder.follow([this, get, shownShortcut](const AppPrefs& config) {
        const MouseAction action = get(config);
        const bool wantsShortcut = action.kind == MouseActionKind::keyboardShortcut;
        shortcut_->setVisible(wantsShortcut);
        // A recording left running in a hidden row would go on waiting for keys with nothing on
        // screen to show it.
        if (!wantsShortcut && shortcut_->isRecording())
            shortcut_->stop();
        if (shortcut_->hotKey() != shownShortcut(config))
            shortcut_->setHotKey(shownShortcut(config));
        commandRow_->setVisible(action.kind == MouseActionKind::shellCommand);
        // setText moves the cursor to the end and drops the undo history. While the user types,
        // the stored command already equals the field's text, so the comparison leaves the cursor
        // where it is, for example in the middle of a word being corrected.
        if (command_->text() != action.command) {
            const QSignalBlocker blocker(command_);
            command_->setText(action.command);
            // Shows a long command from its beginning instead of its end.
            command_->setCursorPosition(0);
        }
    });
}

// Keeps the store and the build function, not the page's binder, because the rows get a new binder
// at each rebuild. The layout has to be in place before bindList, as rebuild inserts the rows into
// it.
SettingsListRows::SettingsListRows(PrefsBinder& page, PrefsBinder::Getter<QStringList> ids,
                                   Build build, QWidget* parent)
    : QWidget(parent), store_(page.store()), build_(std::move(build))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    page.bindList(std::move(ids), [this](const QStringList& now) { rebuild(now); });
}

// Gives 0 until the first rebuild. The separator lines sit inside the rows' own layouts and so are
// not counted.
int SettingsListRows::rowCount() const
{
    return rows_ ? rows_->layout()->count() : 0;
}

// Null for an index out of range or before the first rebuild. The row lives only until the list is
// rebuilt, so look it up again after a change.
QWidget* SettingsListRows::row(int index) const
{
    if (!rows_ || index < 0 || index >= rows_->layout()->count())
        return nullptr;
    return rows_->layout()->itemAt(index)->widget();
}

// The button is appended, while rebuild puts the rows at position 0, so it stays below them
// however often they are replaced.
QPushButton* SettingsListRows::addButtonLine(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    layout()->addWidget(SettingsStyle::buttonLine({button}));
    return button;
}

void SettingsListRows::rebuild(const QStringList& ids)
{
    // The old rows may be the senders of what changed the list (a remove button): they go once
    // the event loop is back, their bindings silenced at once.
    if (rows_) {
        // Until the event loop deletes them, the old rows still exist; cutting the store's
        // connections keeps their getters from running on a config that may no longer hold their
        // entries.
        for (PrefsBinder* binder : rows_->findChildren<PrefsBinder*>())
            store_.disconnect(binder);
        // Deletion comes later, so without this the old rows would be on screen next to the new
        // ones for a moment.
        rows_->hide();
        rows_->deleteLater();
    }
    rows_ = new QWidget(this);
    auto* list = new QVBoxLayout(rows_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    // As a child of the rows' container the binder goes with it, together with the bindings made
    // for these rows. The click handlers in the rows refer to it, so the two must share that
    // lifetime.
    auto* binder = new PrefsBinder(store_, rows_);
    for (const QString& id : ids) {
        auto* row = new QWidget(rows_);
        // The layout is created on the row before the build function runs, which relies on it: it
        // reaches the row through the layout's parentWidget().
        auto* lines = new QVBoxLayout(row);
        build_(*binder, lines, id);
        list->addWidget(row);
    }
    // A thin line between entries, under each but the last.
    for (int i = 0; i + 1 < list->count(); ++i) {
        // The line is placed in the entry's own layout, so it goes away with that entry. Three
        // entries get lines under the first two; one entry or none gets no line.
        auto* line = new QFrame(list->itemAt(i)->widget());
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setForegroundRole(QPalette::Mid);
        list->itemAt(i)->widget()->layout()->addWidget(line);
    }
    // Before what follows the list in its row (the button that adds an entry).
    static_cast<QBoxLayout*>(layout())->insertWidget(0, rows_);
    // An empty container left visible would still cost the layout's spacing above the button.
    rows_->setVisible(!ids.isEmpty());
}

// Lists the mappings as rows keyed by their id. Changing the button, keys, press or action of a
// mapping leaves the list of ids as it was; adding or removing one changes it.
ButtonMappingSettings::ButtonMappingSettings(PrefsBinder& page, QWidget* parent)
    : SectionCard(tr("Button actions"), parent)
{
    setObjectName(QStringLiteral("buttonActions"));
    const auto ids = [](const AppPrefs& config) {
        QStringList out;
        for (const ButtonMapping& mapping : config.mouse.mappings)
            out << mapping.id.toString(QUuid::WithoutBraces);
        return out;
    };
    // Runs in rebuild for one entry at a time. The lambdas hold the id by value, since the
    // parameter is a reference into a list that need not outlive the rebuild.
    const auto build = [](PrefsBinder& binder, QBoxLayout* lines, const QString& id) {
        lines->setContentsMargins(0, 4, 0, 4);
        lines->setSpacing(8);
        QWidget* row = lines->parentWidget();
        row->setObjectName(QStringLiteral("mapping"));

        QHBoxLayout* head = lineOf(lines);
        QStringList labels;
        for (const MouseLabels::Button& button : MouseLabels::buttons())
            labels << button.label;
        auto* button = new PickerRow(tr("Button"), labels, row);
        button->setObjectName(QStringLiteral("button"));
        button->setContentsMargins(0, 0, 0, 0);
        head->addWidget(button, 1);
        binder.bindIndex(
            button->picker(),
            [id](const AppPrefs& config) {
                const ButtonMapping* mapping = mappingOf(config, id);
                // A vanished mapping and a number without a label both give -1, which is no
                // position in the picker.
                return mapping ? MouseLabels::buttonIndex(mapping->button) : -1;
            },
            [id](AppPrefs& config, int index) {
                // Turns the position back into a button number: position 0 stores 2 and position 7
                // stores 1. Storing the position itself would swap the buttons around.
                if (ButtonMapping* mapping = mappingOf(config, id))
                    mapping->button = MouseLabels::buttons().value(index).number;
            });
        QPushButton* remove = removeButton(row);
        head->addWidget(remove);
        // Removal goes by id and not by row position, so a click cannot hit a neighbour, and an id
        // already gone changes nothing.
        connect(remove, &QPushButton::clicked, remove, [&binder, id] {
            binder.write([&](AppPrefs& config) {
                QList<ButtonMapping>& mappings = config.mouse.mappings;
                mappings.removeIf([&](const ButtonMapping& mapping) {
                    return mapping.id.toString(QUuid::WithoutBraces) == id;
                });
            });
        });

        QHBoxLayout* keys = lineOf(lines);
        keys->setSpacing(14);
        keys->addWidget(SettingsStyle::secondaryLabel(tr("Keys"), row), 0, Qt::AlignVCenter);
        // The keys' own names, as the keyboard shows them.
        const bool onMac = SystemWords::onMac();
        const std::array<std::pair<QString, Mods::Member>, 4> modifiers{{
            {QStringLiteral("Ctrl"), Mods::ctrl},
            {onMac ? QStringLiteral("Option") : QStringLiteral("Alt"), Mods::alt},
            {QStringLiteral("Shift"), Mods::shift},
            {onMac ? QStringLiteral("Win (⌘)") : QStringLiteral("Win"), Mods::win},
        }};
        for (const auto& [title, member] : modifiers) {
            auto* box = new QCheckBox(title, row);
            box->setObjectName(QStringLiteral("key"));
            keys->addWidget(box, 0, Qt::AlignVCenter);
            binder.bindToggle(
                box,
                [id, member = member](const AppPrefs& config) {
                    const ButtonMapping* mapping = mappingOf(config, id);
                    return mapping && mapping->modifiers.contains(member);
                },
                [id, member = member](AppPrefs& config, bool on) {
                    ButtonMapping* mapping = mappingOf(config, id);
                    if (!mapping)
                        return;
                    // Sets or clears the bit of this one key and leaves the others: ticking Shift
                    // on a mapping with Ctrl gives Ctrl and Shift, and unticking Ctrl then leaves
                    // Shift alone.
                    const int raw = mapping->modifiers.rawValue();
                    mapping->modifiers = Mods::fromRawValue(on ? raw | member : raw & ~member);
                });
        }
        keys->addStretch();

        // The labels have to follow the values of PressKind, because the chosen position is stored
        // by a cast.
        auto* press = new PickerRow(tr("Press"),
                                    {tr("Click"), tr("Double click"), tr("Long press")}, row);
        press->setObjectName(QStringLiteral("press"));
        press->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(press);
        binder.bindIndex(
            press->picker(),
            [id](const AppPrefs& config) {
                const ButtonMapping* mapping = mappingOf(config, id);
                return mapping ? int(mapping->press) : -1;
            },
            [id](AppPrefs& config, int index) {
                if (ButtonMapping* mapping = mappingOf(config, id))
                    mapping->press = PressKind(index);
            });

        // The editor knows nothing of mappings; these two lambdas tie it to this one. If the
        // mapping has gone, it shows a default action and its edits are dropped.
        lines->addWidget(new MouseActionEditor(
            tr("Action"), binder,
            [id](const AppPrefs& config) {
                const ButtonMapping* mapping = mappingOf(config, id);
                return mapping ? mapping->action : MouseAction{};
            },
            [id](AppPrefs& config, MouseAction action) {
                if (ButtonMapping* mapping = mappingOf(config, id))
                    mapping->action = std::move(action);
            },
            row));

        QLabel* warning =
            SettingsStyle::plainLabel(tr("Left and right clicks need at least one key held with "
                                         "them."),
                                      row);
        warning->setObjectName(QStringLiteral("plainClickWarning"));
        warning->setWordWrap(true);
        QFont small = warning->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        warning->setFont(small);
        QPalette orange = warning->palette();
        orange.setColor(QPalette::WindowText, QColor(0xE0, 0x7B, 0x00));
        warning->setPalette(orange);
        lines->addWidget(warning);
        binder.follow([warning, id](const AppPrefs& config) {
            const ButtonMapping* mapping = mappingOf(config, id);
            // Buttons 0 and 1 are left and right. Left without keys shows the text, ticking Ctrl
            // hides it, and the middle button, number 2, does not bring it up. It is a hint only:
            // the mapping is stored as chosen either way.
            warning->setVisible(mapping && mapping->button <= 1 && mapping->modifiers.isEmpty());
        });
    };
    rows_ = new SettingsListRows(page, ids, build);
    addRow(rows_);

    add_ = rows_->addButtonLine(tr("Add a button action"), QStringLiteral("addMapping"));
    connect(add_, &QPushButton::clicked, this, [&page] {
        page.write([](AppPrefs& config) {
            ButtonMapping mapping;
            // Rows find their mapping by this id. If two entries shared one, both rows would edit
            // the first of them, and removing either would remove both.
            mapping.id = QUuid::createUuid();
            // The middle button may be used without keys, so a new entry starts without the
            // warning.
            mapping.button = 2;
            mapping.modifiers = Mods();
            mapping.press = PressKind::click;
            mapping.action = MouseAction{MouseActionKind::missionControl, std::nullopt, QString()};
            config.mouse.mappings.append(mapping);
        });
    });
    addCaption(tr("Give any button its own action: on a click, a double click or a long press, "
                  "alone or with keys held."));
}

// Edits a fixed set of fields, so its widgets are built once and bound to the page's binder
// directly; a change of mode only shows or hides them.
HoldButtonSettings::HoldButtonSettings(PrefsBinder& page, QWidget* parent)
    : SectionCard(tr("Hold a button"), parent)
{
    setObjectName(QStringLiteral("holdButton"));
    // The position is cast to HoldMode, so these labels have to keep the order of its values.
    mode_ = new PickerRow(
        tr("While held"),
        {tr("Nothing special"), tr("Swipe gestures"), tr("Move the mouse to scroll")});
    mode_->setObjectName(QStringLiteral("holdMode"));
    addRow(mode_);
    page.bindIndex(
        mode_->picker(), [](const AppPrefs& config) { return int(config.mouse.holdButton.mode); },
        [](AppPrefs& config, int index) { config.mouse.holdButton.mode = HoldMode(index); });

    // The left and right buttons are never held for this.
    QList<int> numbers;
    QStringList labels;
    // Numbers and labels are filled side by side, so a position means the same in both: 0 to 5
    // stand for buttons 2 to 7. Positions from buttonIndex count the full list and would not be
    // valid here once its order changed.
    for (const MouseLabels::Button& button : MouseLabels::buttons())
        if (button.number >= 2) {
            numbers << button.number;
            labels << button.label;
        }
    button_ = new PickerRow(tr("Button"), labels);
    button_->setObjectName(QStringLiteral("holdButtonPicker"));
    addRow(button_);
    page.bindIndex(
        button_->picker(),
        [numbers](const AppPrefs& config) {
            // A stored button that is not offered, such as 0, gives -1.
            return int(numbers.indexOf(int(config.mouse.holdButton.button)));
        },
        [numbers](AppPrefs& config, int index) {
            // A position outside the list, such as -1, stores button 4, the forward side button.
            config.mouse.holdButton.button = numbers.value(index, 4);
        });

    // Pointers to the four action fields let one loop build the editors, with the same getter and
    // setter for each direction.
    const std::array<std::pair<QString, MouseAction HoldButtonPrefs::*>, 4> swipes{{
        {tr("Swipe left"), &HoldButtonPrefs::swipeLeft},
        {tr("Swipe right"), &HoldButtonPrefs::swipeRight},
        {tr("Swipe up"), &HoldButtonPrefs::swipeUp},
        {tr("Swipe down"), &HoldButtonPrefs::swipeDown},
    }};
    for (const auto& [title, field] : swipes) {
        // The lambdas copy the member pointer, because the table is a local of this constructor
        // and they are called after it has ended.
        auto* editor = new MouseActionEditor(
            title, page,
            [field = field](const AppPrefs& config) { return config.mouse.holdButton.*field; },
            [field = field](AppPrefs& config, MouseAction action) {
                config.mouse.holdButton.*field = std::move(action);
            });
        addRow(editor);
        swipes_ << editor;
    }
    QLabel* gestures = addCaption(tr("Hold the button and move the mouse in one direction. A "
                                     "simple click still works as before."));
    gestures->setObjectName(QStringLiteral("gesturesCaption"));
    QLabel* scroll = addCaption(tr("Hold the button and move the mouse: the page scrolls and the "
                                   "pointer stays still. A simple click still works as before."));
    scroll->setObjectName(QStringLiteral("scrollCaption"));

    // Registered last, when the widgets it touches exist. With swipe gestures the button picker,
    // the four editors and the first caption show; with nothing special only the mode picker is
    // left. Hiding does not clear anything: the swipe actions stay stored for when that mode is
    // chosen again.
    page.follow([this, gestures, scroll](const AppPrefs& config) {
        const HoldMode mode = config.mouse.holdButton.mode;
        button_->setVisible(mode != HoldMode::off);
        for (MouseActionEditor* editor : swipes_)
            editor->setVisible(mode == HoldMode::gestures);
        gestures->setVisible(mode == HoldMode::gestures);
        scroll->setVisible(mode == HoldMode::scroll);
    });
}

// Works like the list of button actions, but with the app's identifier as the key of a row, so an
// app may have one rule at most for the rows to stay distinct.
AppMouseRulesSettings::AppMouseRulesSettings(PrefsBinder& page, QWidget* parent)
    : SectionCard(tr("Apps with their own settings"), parent)
{
    setObjectName(QStringLiteral("appRules"));
    const auto ids = [](const AppPrefs& config) {
        QStringList out;
        for (const AppMouseRule& rule : config.pointer.appRules)
            out << rule.bundleID;
        return out;
    };
    const auto build = [](PrefsBinder& binder, QBoxLayout* lines, const QString& bundleID) {
        lines->setContentsMargins(0, 2, 0, 2);
        lines->setSpacing(6);
        QWidget* row = lines->parentWidget();
        row->setObjectName(QStringLiteral("rule"));

        QHBoxLayout* head = lineOf(lines);
        head->addWidget(new AppLabel(bundleID, row), 1);
        QPushButton* remove = removeButton(row);
        head->addWidget(remove);
        // Drops whatever carries this identifier, so a rule already gone leaves the list
        // unchanged.
        connect(remove, &QPushButton::clicked, remove, [&binder, bundleID] {
            binder.write([&](AppPrefs& config) {
                config.pointer.appRules.removeIf(
                    [&](const AppMouseRule& rule) { return rule.bundleID == bundleID; });
            });
        });

        auto* alone = new ToggleRow(tr("Leave the mouse alone in this app"), {}, row);
        alone->setObjectName(QStringLiteral("leaveAlone"));
        alone->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(alone);
        binder.bindToggle(
            alone->toggle(),
            [bundleID](const AppPrefs& config) {
                const AppMouseRule* rule = ruleOf(config, bundleID);
                return rule && rule->leaveAlone;
            },
            [bundleID](AppPrefs& config, bool on) {
                if (AppMouseRule* rule = ruleOf(config, bundleID))
                    rule->leaveAlone = on;
            });

        // The slider runs from 0.25 to 4.00 in steps of 0.25, which gives 16 positions.
        auto* speed = new SliderRow(tr("Wheel speed in this app"), 0.25, 4.0, 0.25, twoDecimals, row);
        speed->setObjectName(QStringLiteral("scrollSpeed"));
        speed->setContentsMargins(0, 0, 0, 0);
        speed->slider()->setFixedWidth(200);
        speed->setValueBox(36);
        lines->addWidget(speed);
        binder.bindValue(
            speed,
            [bundleID](const AppPrefs& config) {
                const AppMouseRule* rule = ruleOf(config, bundleID);
                // The value shown if the rule has gone; it has to lie within the slider's range.
                return rule ? rule->scrollSpeed : 1.0;
            },
            [bundleID](AppPrefs& config, double value) {
                if (AppMouseRule* rule = ruleOf(config, bundleID))
                    rule->scrollSpeed = value;
            });
        // Leaving the mouse alone hides the speed but does not reset it: a rule set to 2.00 shows
        // 2.00 again once the switch is turned off.
        binder.follow([speed, bundleID](const AppPrefs& config) {
            const AppMouseRule* rule = ruleOf(config, bundleID);
            speed->setVisible(rule && !rule->leaveAlone);
        });
    };
    rows_ = new SettingsListRows(page, ids, build);
    addRow(rows_);

    add_ = rows_->addButtonLine(tr("Add an app…"), QStringLiteral("addRule"));
    connect(add_, &QPushButton::clicked, this, [this, &page] {
        const std::optional<QString> chosen = AppChooser::pick(window());
        // Nothing is added when the choice was cancelled, is empty or names an app that already
        // has a rule. A second rule for the same app would give two rows that both edit the first
        // one, and removing either would remove both. The store is read after the choice is made,
        // so the test sees its current state.
        if (!chosen || chosen->isEmpty() || ruleOf(page.store().config(), *chosen))
            return;
        // There may be no platform object, and it may know no label for the app; either way the
        // rule is still added.
        const platform::Platform* platform = platform::Platform::currentIfInstalled();
        const std::optional<platform::ApplicationLabel> label =
            platform ? platform->workspace().applicationLabel(*chosen) : std::nullopt;
        AppMouseRule rule;
        rule.bundleID = *chosen;
        // A name made up of spaces counts as none, and the identifier is stored in its place.
        // Trimming serves the test only: a usable name is stored as it came.
        rule.name = label && !label->name.trimmed().isEmpty() ? label->name : *chosen;
        rule.leaveAlone = false;
        rule.scrollSpeed = 1.0;
        page.write([&](AppPrefs& config) { config.pointer.appRules.append(rule); });
    });
    addCaption(tr("For example a game or a drawing app that handles the mouse itself."));
}
