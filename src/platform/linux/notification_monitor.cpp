#include "platform/linux/notification_monitor.h"

#include <QHash>

#include <dbus/dbus.h>

#include <cstring>
#include <deque>
#include <utility>

namespace platform {

namespace {

const char* const monitoredName = "org.freedesktop.Notifications";
const char* const monitoredInterface = "org.freedesktop.Notifications";
// How long the thread waits for the bus before it looks whether it should stop.
constexpr int pollMilliseconds = 100;
constexpr int callTimeoutMilliseconds = 5000;

struct MessageHolder {
    DBusMessage* message = nullptr;
    MessageHolder() = default;
    explicit MessageHolder(DBusMessage* held) : message(held) {}
    ~MessageHolder()
    {
        if (message)
            dbus_message_unref(message);
    }
    MessageHolder(const MessageHolder&) = delete;
    MessageHolder& operator=(const MessageHolder&) = delete;
};

struct ConnectionHolder {
    DBusConnection* connection = nullptr;
    ~ConnectionHolder()
    {
        if (!connection)
            return;
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};

QString readString(DBusMessageIter* iter)
{
    const char* text = nullptr;
    dbus_message_iter_get_basic(iter, &text);
    if (!text)
        return {};
    // At most four bytes a character: the longest text kept is within these bytes.
    const size_t length = ::strnlen(text, size_t(NotifyCall::maxTextLength) * 4);
    return QString::fromUtf8(text, qsizetype(length)).left(NotifyCall::maxTextLength);
}

qint32 readInt(DBusMessageIter* iter)
{
    dbus_int32_t value = 0;
    dbus_message_iter_get_basic(iter, &value);
    dbus_message_iter_next(iter);
    return value;
}

bool hasSignature(DBusMessageIter* iter, const char* wanted)
{
    char* signature = dbus_message_iter_get_signature(iter);
    const bool same = signature && std::strcmp(signature, wanted) == 0;
    dbus_free(signature);
    return same;
}

std::optional<NotifyCall::Pixels> readPixels(DBusMessageIter* value)
{
    if (!hasSignature(value, "(iiibiiay)"))
        return std::nullopt;
    DBusMessageIter fields;
    dbus_message_iter_recurse(value, &fields);
    NotifyCall::Pixels pixels;
    pixels.width = readInt(&fields);
    pixels.height = readInt(&fields);
    pixels.rowstride = readInt(&fields);
    dbus_bool_t alpha = false;
    dbus_message_iter_get_basic(&fields, &alpha);
    dbus_message_iter_next(&fields);
    pixels.hasAlpha = alpha;
    pixels.bitsPerSample = readInt(&fields);
    pixels.channels = readInt(&fields);
    DBusMessageIter bytes;
    dbus_message_iter_recurse(&fields, &bytes);
    const char* data = nullptr;
    int count = 0;
    dbus_message_iter_get_fixed_array(&bytes, &data, &count);
    if (data && count > 0)
        pixels.data = QByteArray(data, count);
    return pixels;
}

// The hints' names by preference: a later spelling never replaces an earlier one.
int pixelsPreference(const char* key)
{
    if (std::strcmp(key, "image-data") == 0)
        return 3;
    if (std::strcmp(key, "image_data") == 0)
        return 2;
    if (std::strcmp(key, "icon_data") == 0)
        return 1;
    return 0;
}

void readHints(DBusMessageIter* array, NotifyCall& call)
{
    int pixelsFrom = 0;
    DBusMessageIter entries;
    dbus_message_iter_recurse(array, &entries);
    while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        DBusMessageIter value;
        dbus_message_iter_recurse(&entry, &value);
        const int type = dbus_message_iter_get_arg_type(&value);
        if (!key) {
        } else if (std::strcmp(key, "desktop-entry") == 0 && type == DBUS_TYPE_STRING) {
            call.desktopEntry = readString(&value).left(512);
        } else if ((std::strcmp(key, "image-path") == 0 || std::strcmp(key, "image_path") == 0) &&
                   type == DBUS_TYPE_STRING) {
            if (call.imagePath.isEmpty() || std::strcmp(key, "image-path") == 0)
                call.imagePath = readString(&value).left(4096);
        } else if (const int preference = pixelsPreference(key);
                   preference > pixelsFrom && type == DBUS_TYPE_STRUCT) {
            if (auto pixels = readPixels(&value)) {
                call.pixels = std::move(pixels);
                pixelsFrom = preference;
            }
        }
        dbus_message_iter_next(&entries);
    }
}

std::optional<NotifyCall> readNotify(DBusMessage* message)
{
    if (!dbus_message_has_signature(message, "susssasa{sv}i"))
        return std::nullopt;
    DBusMessageIter iter;
    if (!dbus_message_iter_init(message, &iter))
        return std::nullopt;
    NotifyCall call;
    call.appName = readString(&iter);
    dbus_message_iter_next(&iter);
    dbus_uint32_t replaces = 0;
    dbus_message_iter_get_basic(&iter, &replaces);
    call.replacesId = replaces;
    dbus_message_iter_next(&iter);
    call.appIcon = readString(&iter).left(4096);
    dbus_message_iter_next(&iter);
    call.summary = readString(&iter);
    dbus_message_iter_next(&iter);
    call.body = readString(&iter);
    dbus_message_iter_next(&iter);
    dbus_message_iter_next(&iter); // the actions: this program offers none
    readHints(&iter, call);
    dbus_message_iter_next(&iter);
    call.expireTimeout = readInt(&iter);
    return call;
}

std::optional<quint32> readId(DBusMessage* message)
{
    dbus_uint32_t id = 0;
    if (!dbus_message_has_signature(message, "u") && !dbus_message_has_signature(message, "uu"))
        return std::nullopt;
    DBusMessageIter iter;
    if (!dbus_message_iter_init(message, &iter))
        return std::nullopt;
    dbus_message_iter_get_basic(&iter, &id);
    return id;
}

// The unique name that owns `name`, or empty.
QByteArray nameOwner(DBusConnection* connection, const char* name)
{
    MessageHolder call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "GetNameOwner"));
    if (!call.message ||
        !dbus_message_append_args(call.message, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
        return {};
    DBusError error;
    dbus_error_init(&error);
    MessageHolder reply(dbus_connection_send_with_reply_and_block(connection, call.message,
                                                                  callTimeoutMilliseconds, &error));
    dbus_error_free(&error);
    const char* owner = nullptr;
    if (!reply.message || !dbus_message_has_signature(reply.message, "s"))
        return {};
    DBusMessageIter iter;
    dbus_message_iter_init(reply.message, &iter);
    dbus_message_iter_get_basic(&iter, &owner);
    return owner ? QByteArray(owner) : QByteArray();
}

bool becomeMonitor(DBusConnection* connection, const QByteArray& owner)
{
    const QByteArray rules[] = {
        QByteArray("type='method_call',interface='") + monitoredInterface +
            "',member='Notify'",
        QByteArray("type='method_call',destination='") + monitoredName + "',member='Notify'",
        "type='method_return',sender='" + owner + "'",
        "type='signal',sender='" + owner + "',interface='" + monitoredInterface +
            "',member='NotificationClosed'",
        QByteArray("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
            monitoredName + "'",
    };
    const char* texts[std::size(rules)];
    for (size_t i = 0; i < std::size(rules); ++i)
        texts[i] = rules[i].constData();
    const char** list = texts;
    dbus_uint32_t flags = 0;
    MessageHolder call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus.Monitoring",
                                                    "BecomeMonitor"));
    if (!call.message ||
        !dbus_message_append_args(call.message, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &list,
                                  int(std::size(rules)), DBUS_TYPE_UINT32, &flags,
                                  DBUS_TYPE_INVALID))
        return false;
    DBusError error;
    dbus_error_init(&error);
    MessageHolder reply(dbus_connection_send_with_reply_and_block(connection, call.message,
                                                                  callTimeoutMilliseconds, &error));
    const bool ok = reply.message && !dbus_error_is_set(&error);
    dbus_error_free(&error);
    return ok;
}

} // namespace

NotificationMonitor::NotificationMonitor(QByteArray busAddress, Callbacks callbacks)
    : busAddress_(std::move(busAddress)), callbacks_(std::move(callbacks))
{}

NotificationMonitor::~NotificationMonitor()
{
    stop();
}

void NotificationMonitor::start()
{
    if (thread_.joinable())
        return;
    static const bool threadsReady = dbus_threads_init_default();
    (void)threadsReady;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void NotificationMonitor::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

void NotificationMonitor::run()
{
    const auto report = [this](bool watching) {
        if (callbacks_.started)
            callbacks_.started(watching);
    };
    if (busAddress_.isEmpty())
        return report(false);
    DBusError error;
    dbus_error_init(&error);
    ConnectionHolder holder;
    holder.connection = dbus_connection_open_private(busAddress_.constData(), &error);
    dbus_error_free(&error);
    DBusConnection* connection = holder.connection;
    if (!connection)
        return report(false);
    dbus_connection_set_exit_on_disconnect(connection, false);
    dbus_error_init(&error);
    const bool registered = dbus_bus_register(connection, &error);
    dbus_error_free(&error);
    if (!registered)
        return report(false);
    const QByteArray owner = nameOwner(connection, monitoredName);
    if (owner.isEmpty() || stopping_ || !becomeMonitor(connection, owner))
        return report(false);
    report(true);

    // Notify calls by their sender and serial, until the server answers them.
    QHash<std::pair<QByteArray, quint32>, NotifyCall> pending;
    std::deque<std::pair<QByteArray, quint32>> order;
    bool dropped = false;
    while (!stopping_ && !dropped) {
        if (!dbus_connection_read_write(connection, pollMilliseconds) ||
            !dbus_connection_get_is_connected(connection)) {
            dropped = true;
            break;
        }
        while (!stopping_) {
            MessageHolder message(dbus_connection_pop_message(connection));
            if (!message.message)
                break;
            DBusMessage* m = message.message;
            if (dbus_message_is_signal(m, DBUS_INTERFACE_LOCAL, "Disconnected")) {
                dropped = true;
                break;
            }
            const char* sender = dbus_message_get_sender(m);
            switch (dbus_message_get_type(m)) {
            case DBUS_MESSAGE_TYPE_METHOD_CALL:
                if (sender && dbus_message_has_member(m, "Notify"))
                    if (auto call = readNotify(m)) {
                        const std::pair key{QByteArray(sender), quint32(dbus_message_get_serial(m))};
                        if (!pending.contains(key))
                            order.push_back(key);
                        pending.insert(key, std::move(*call));
                        while (order.size() > size_t(maxPendingCalls)) {
                            pending.remove(order.front());
                            order.pop_front();
                        }
                    }
                break;
            case DBUS_MESSAGE_TYPE_METHOD_RETURN: {
                const char* destination = dbus_message_get_destination(m);
                if (!destination || !sender || owner != sender)
                    break;
                const std::pair key{QByteArray(destination),
                                    quint32(dbus_message_get_reply_serial(m))};
                const auto found = pending.find(key);
                if (found == pending.end())
                    break;
                const NotifyCall call = std::move(*found);
                pending.erase(found);
                std::erase(order, key);
                if (const auto id = readId(m); id && callbacks_.posted)
                    callbacks_.posted(*id, call);
                break;
            }
            case DBUS_MESSAGE_TYPE_SIGNAL:
                if (dbus_message_has_member(m, "NameOwnerChanged")) {
                    if (callbacks_.ownerChanged)
                        callbacks_.ownerChanged();
                } else if (sender && owner == sender &&
                           dbus_message_has_member(m, "NotificationClosed")) {
                    if (const auto id = readId(m); id && callbacks_.closed)
                        callbacks_.closed(*id);
                }
                break;
            default:
                break;
            }
        }
    }
    if (dropped && !stopping_ && callbacks_.lost)
        callbacks_.lost();
}

} // namespace platform
