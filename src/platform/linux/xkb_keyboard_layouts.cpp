/*
 * Follows an X display's keyboard over a connection of its own and keeps the layout, the sources
 * and the group in force under one mutex. The constructor connects, selects events and calls
 * refresh() for the first state; later readEvents() drains the events and calls refresh() again,
 * which asks the server anew and signals what changed. The readers copy what they need under the
 * lock, then do the slower naming or key translation outside it. When the connection can't be set
 * up, x_ stays null, the fallback layout stands and refresh() must not be called.
 */
#include "platform/linux/xkb_keyboard_layouts.h"

#include "platform/keyboard_tables.h"
#include "platform/linux/x11_key_table.h"
#include "platform/linux/xkb_key_text.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QSocketNotifier>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xkbcommon/xkbregistry.h>
// The keyboard extension's header names a field "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace platform {

namespace {

// xcb allocates its replies with malloc and leaves them to the caller, hence free() as the
// deleter.
template <class T> using XkbReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T> XkbReply<T> ownXkbReply(T* reply)
{
    return XkbReply<T>(reply, &std::free);
}

// The layouts and their variants of the XKB rules names on the root window:
// "evdev\0pc105\0us,fr\0,azerty\0\0".
struct RulesLayouts {
    // An entry's place is its group's number. The variants may be fewer than the layouts, so they
    // are read with value(), which gives an empty string past the end.
    QStringList layouts;
    QStringList variants;
};

RulesLayouts rulesLayouts(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t names)
{
    // The length is counted in units of four bytes: 1024 reads up to 4096 bytes. A missing
    // property answers with format 0 and is turned away below.
    auto reply = ownXkbReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, names, XCB_ATOM_STRING, 0, 1024),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    // In the example above, field 2 is "us,fr" and field 3 ",azerty", which splits into an empty
    // variant for us and "azerty" for fr.
    const QList<QByteArray> fields = value.split('\0');
    if (fields.size() < 3)
        return {};
    RulesLayouts rules;
    rules.layouts = QString::fromLatin1(fields[2]).split(QLatin1Char(','));
    if (fields.size() > 3)
        rules.variants = QString::fromLatin1(fields[3]).split(QLatin1Char(','));
    return rules;
}

// The identifier of a layout and variant as XKB writes them: "fr(azerty)".
QString xkbSourceId(const QString& layout, const QString& variant)
{
    return variant.isEmpty() ? layout : layout + QLatin1Char('(') + variant + QLatin1Char(')');
}

// The names and languages of the registry's layouts by identifier, read once.
const QHash<QString, InputSource>& xkbRegistry()
{
    // The initialisation of a local static runs once even when threads race for it. If the
    // registry can't be read, the table stays empty and sourceOf() falls back to the identifiers.
    static const QHash<QString, InputSource> known = [] {
        QHash<QString, InputSource> sources;
        rxkb_context* context = rxkb_context_new(RXKB_CONTEXT_NO_FLAGS);
        if (!context)
            return sources;
        if (rxkb_context_parse_default_ruleset(context)) {
            for (rxkb_layout* layout = rxkb_layout_first(context); layout;
                 layout = rxkb_layout_next(layout)) {
                // A layout without a variant has a null one here, which becomes an empty string
                // and so the plain identifier "fr".
                const QString id = xkbSourceId(QString::fromUtf8(rxkb_layout_get_name(layout)),
                                               QString::fromUtf8(rxkb_layout_get_variant(layout)));
                QString language;
                if (rxkb_iso639_code* code = rxkb_layout_get_iso639_first(layout)) {
                    // The registry gives three letters ("fra"); the system's sources say "fr".
                    const QString letters = QString::fromLatin1(rxkb_iso639_code_get_code(code));
                    const QLocale::Language found = QLocale::codeToLanguage(letters);
                    // "fra" becomes "fr"; a code Qt doesn't know, or a language without a
                    // two-letter code, keeps its three letters.
                    language = found == QLocale::AnyLanguage
                                   ? letters
                                   : QLocale::languageToCode(found, QLocale::ISO639Part1);
                    if (language.isEmpty())
                        language = letters;
                }
                const char* description = rxkb_layout_get_description(layout);
                sources.insert(
                    id,
                    InputSource{id, description ? QString::fromUtf8(description) : id, language});
            }
        }
        rxkb_context_unref(context);
        return sources;
    }();
    return known;
}

} // namespace

// What belongs to one X connection. The constructor fills it step by step and hands it to x_ only
// once it is complete, so each early return closes the connection again.
struct XkbKeyboardLayouts::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t rulesNames = 0;
    // The number the server gave the extension's events in this session; they all arrive under it.
    uint8_t firstEvent = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    QMetaObject::Connection beforeWaiting;

    ~Connection()
    {
        // The callbacks go first, then the notifier, and the socket they read last. xcb_connect()
        // gives a connection object even on failure, and that too must be handed to
        // xcb_disconnect().
        QObject::disconnect(beforeWaiting);
        notifier.reset();
        if (connection)
            xcb_disconnect(connection);
    }
};

XkbKeyboardLayouts::XkbKeyboardLayouts(const QByteArray& display, QString fallback)
    : layout_(std::move(fallback))
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return;
    auto x = std::make_unique<Connection>();
    int screen = 0;
    x->connection = xcb_connect(name.constData(), &screen);
    if (xcb_connection_has_error(x->connection))
        return;
    auto use = ownXkbReply(xcb_xkb_use_extension_reply(
        x->connection,
        xcb_xkb_use_extension(x->connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    // This reply belongs to xcb's own cache and must not be freed, unlike the others.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(x->connection, &xcb_xkb_id);
    if (!use || !use->supported || !extension || !extension->present) {
        qInfo("Keyboard: the X display has no keyboard extension; the layout is taken from "
              "the locale");
        return;
    }
    x->firstEvent = extension->first_event;
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(x->connection));
    // The display's name chooses the screen: for ":0.1" one is skipped and the second screen's
    // root is used.
    for (int skip = 0; skip < screen && roots.rem; ++skip)
        xcb_screen_next(&roots);
    if (!roots.rem)
        return;
    x->root = roots.data->root;
    const char rulesNames[] = "_XKB_RULES_NAMES";
    // The length leaves out the terminating zero: 16 characters.
    auto atom = ownXkbReply(xcb_intern_atom_reply(
        x->connection, xcb_intern_atom(x->connection, 0, sizeof rulesNames - 1, rulesNames),
        nullptr));
    x->rulesNames = atom ? atom->atom : 0;
    const uint16_t events = XCB_XKB_EVENT_TYPE_STATE_NOTIFY |
                            XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                            XCB_XKB_EVENT_TYPE_NAMES_NOTIFY;
    // Events are asked for before the first refresh(), so a change that falls between the two is
    // still reported.
    xcb_xkb_select_events(x->connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0, 0, nullptr);
    // The desktop names its new layouts on the root window once the keyboard has them.
    const uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x->connection, x->root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(x->connection);
    // refresh() works through x_, so the connection must be in place before the call.
    x_ = std::move(x);
    refresh();
    // Without an application there is no event loop to read events in: the state just read then
    // stands until selectSource() refreshes it.
    if (QCoreApplication::instance()) {
        x_->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x_->connection),
                                                         QSocketNotifier::Read);
        QObject::connect(x_->notifier.get(), &QSocketNotifier::activated, this,
                         [this] { readEvents(); });
        // Replies read in refresh() may bring events into the queue without waking the
        // notifier: the main loop looks there before it waits (without reading the socket,
        // which wakes the notifier).
        if (auto* dispatcher =
                QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
            x_->beforeWaiting =
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                                 [this] { readEvents(true); });
    }
}

// Defined here because Connection is only complete in this file, and unique_ptr needs that to
// delete it.
XkbKeyboardLayouts::~XkbKeyboardLayouts() = default;

QString XkbKeyboardLayouts::currentLayout() const
{
    std::lock_guard lock(mutex_);
    return layout_;
}

QStringList XkbKeyboardLayouts::characterTable() const
{
    const QString layout = currentLayout();
    QStringList table = keyboard_tables::table(layout);
    // A named layout without a table gets keyCount empty strings; only an empty name can leave the
    // list empty.
    if (table.isEmpty() && !layout.isEmpty())
        table = QStringList(keyCount);
    return table;
}

std::optional<QString> XkbKeyboardLayouts::keyText(int keyCode, bool shift, bool option, const QString& layout) const
{
    std::pair<QString, QString> xkb;
    {
        // Several X layouts share the US identifier: with "es" in force layout_ is US ANSI, and
        // the question must go to "es", not "us". The group can lie past the list when the rules
        // couldn't be read.
        std::lock_guard lock(mutex_);
        if (layout == layout_ && group_ >= 0 && group_ < sources_.size())
            xkb = sources_[group_];
    }
    // Not the layout in force: the identifier itself must tell. "fr(azerty)" is cut into "fr" and
    // "azerty"; another name with a dot is no XKB name and has no answer.
    if (xkb.first.isEmpty()) {
        if (layout == QLatin1String(keyboard_tables::usAnsi))
            xkb = {QStringLiteral("us"), QString()};
        else if (layout == QLatin1String(keyboard_tables::french))
            xkb = {QStringLiteral("fr"), QString()};
        else if (layout == QLatin1String(keyboard_tables::german))
            xkb = {QStringLiteral("de"), QString()};
        else if (!layout.contains(QLatin1Char('.')) && !layout.isEmpty())
            xkb = {layout.section(QLatin1Char('('), 0, 0).trimmed(),
                   layout.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).trimmed()};
        else
            return std::nullopt;
    }
    return xkb_key_text::text(xkb.first, xkb.second, keyCode, shift, option);
}

bool XkbKeyboardLayouts::isFollowing() const
{
    return x_ != nullptr;
}

QString XkbKeyboardLayouts::forXkbName(const QString& name)
{
    // The variant doesn't count: "fr(azerty)" gives the French table. An empty name ends at US
    // ANSI.
    const QString plain = name.section(QLatin1Char('('), 0, 0).trimmed();
    if (plain == QLatin1String("fr"))
        return QString::fromLatin1(keyboard_tables::french);
    if (plain == QLatin1String("de"))
        return QString::fromLatin1(keyboard_tables::german);
    return QString::fromLatin1(keyboard_tables::usAnsi);
}

void XkbKeyboardLayouts::readEvents(bool queuedOnly)
{
    if (!x_)
        return;
    bool keyboardChanged = false;
    // The whole queue is drained before one refresh(), so a burst of events costs a single round
    // of requests.
    while (xcb_generic_event_t* event = queuedOnly ? xcb_poll_for_queued_event(x_->connection)
                                                   : xcb_poll_for_event(x_->connection)) {
        // The top bit only marks events sent by another client: 0x9C and 0x1C are both a property
        // change.
        const uint8_t type = event->response_type & 0x7f;
        // The kind of keyboard event isn't looked at, since refresh() reads everything again.
        keyboardChanged =
            keyboardChanged || type == x_->firstEvent ||
            (type == XCB_PROPERTY_NOTIFY &&
             reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == x_->rulesNames);
        std::free(event);
    }
    if (keyboardChanged)
        refresh();
}

InputSource XkbKeyboardLayouts::sourceOf(const QString& layout, const QString& variant)
{
    const QString id = xkbSourceId(layout, variant);
    return xkbRegistry().value(id, InputSource{id, id, QString()});
}

void XkbKeyboardLayouts::refresh()
{
    auto state = ownXkbReply(xcb_xkb_get_state_reply(
        x_->connection, xcb_xkb_get_state(x_->connection, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    // Without an answer the last known state is kept and nothing is signalled.
    if (!state)
        return;
    const RulesLayouts rules = rulesLayouts(x_->connection, x_->root, x_->rulesNames);
    const int group = state->group;
    // With "us,fr" and group 1 this is the French table; a group beyond the list gives an empty
    // name and so US ANSI.
    const QString layout =
        forXkbName(group < rules.layouts.size() ? rules.layouts[group] : QString());
    QList<std::pair<QString, QString>> sources;
    for (qsizetype i = 0; i < rules.layouts.size(); ++i)
        if (!rules.layouts[i].trimmed().isEmpty())
            sources.append({rules.layouts[i].trimmed(), rules.variants.value(i).trimmed()});
    // The two differ: going from "us" to "es" moves the group but leaves layout_ at US ANSI, so
    // only inputSourcesChanged is emitted.
    bool layoutChanged = false;
    bool sourcesChanged = false;
    {
        std::lock_guard lock(mutex_);
        layoutChanged = layout_ != layout;
        sourcesChanged = sources_ != sources || group_ != group;
        layout_ = layout;
        sources_ = sources;
        group_ = group;
    }
    // Emitted after the lock is released: a slot called directly that asks for currentLayout()
    // would otherwise lock the same mutex again and hang.
    if (layoutChanged)
        emit currentLayoutChanged();
    if (sourcesChanged)
        emit inputSourcesChanged();
}

QList<InputSource> XkbKeyboardLayouts::enabledSources() const
{
    QList<std::pair<QString, QString>> enabled;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the first reading of the registry in sourceOf() doesn't hold up other
        // threads.
        enabled = sources_;
    }
    QList<InputSource> sources;
    for (const auto& [layout, variant] : std::as_const(enabled))
        sources.append(sourceOf(layout, variant));
    return sources;
}

std::optional<InputSource> XkbKeyboardLayouts::selectedSource() const
{
    std::pair<QString, QString> selected;
    {
        std::lock_guard lock(mutex_);
        // Also the case with no X keyboard, where the list is empty.
        if (group_ < 0 || group_ >= sources_.size())
            return std::nullopt;
        selected = sources_[group_];
    }
    return sourceOf(selected.first, selected.second);
}

bool XkbKeyboardLayouts::selectSource(const QString& id)
{
    if (!x_)
        return false;
    int group = -1;
    {
        std::lock_guard lock(mutex_);
        // The first match wins when the rules list the same layout twice.
        for (qsizetype i = 0; i < sources_.size() && group < 0; ++i)
            if (xkbSourceId(sources_[i].first, sources_[i].second) == id)
                group = int(i);
    }
    if (group < 0)
        return false;
    // Only the group is locked; the zeros leave locked and latched modifiers as they are.
    xcb_xkb_latch_lock_state(x_->connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, uint8_t(group), 0, 0,
                             0);
    // The server takes the lock before it answers the state request that follows.
    refresh();
    return true;
}

std::optional<WindowKeyPress> XkbKeyboardLayouts::windowKeyPress(const QKeyEvent& event) const
{
    if (event.nativeScanCode() == 0)
        return KeyboardLayouts::windowKeyPress(event);
    const std::optional<int> code = x11_key_table::macKeyCode(event.nativeScanCode());
    // A modifier pressed alone is no key press to record, nor is a key the table lacks.
    if (!code || x11_key_table::modifierKey(*code))
        return std::nullopt;
    return WindowKeyPress{*code, modifierFlags(event)};
}

} // namespace platform
