/*
 * Finds mice and touch pointing devices by reading the input class in sysfs, and reports when they
 * come, go or give input. `open` makes a watch that scans once and opens the event nodes it may
 * read. A change in the device folder leads to a new scan, and its difference from the last one
 * drives the removed and matched handlers; a readable node is emptied and leads to the input
 * handler. The known devices and the open nodes are two maps with the same key, and a device may
 * be known without a node. Notices arrive through Qt's event loop, so the thread that opens a
 * watch must run one.
 */
#include "platform/linux/linux_hid_devices.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHash>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <map>
#include <unistd.h>

namespace platform {

namespace {

// The kernel's numbers (linux/input-event-codes.h).
constexpr int relX = 0x00;
constexpr int relY = 0x01;
constexpr int absX = 0x00;
constexpr int absY = 0x01;
constexpr int buttonLeft = 0x110;
constexpr int buttonToolFinger = 0x145;
constexpr int buttonTouch = 0x14a;
constexpr int propertyPointer = 0x00;

// Bus types, compared with the hexadecimal number in a device's `id/bustype`.
constexpr int busI8042 = 0x11;
constexpr int busUsb = 0x03;
constexpr int busBluetooth = 0x05;
constexpr int busI2c = 0x18;
constexpr int busHost = 0x19;
constexpr int busSpi = 0x1c;

QByteArray readSmall(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Strips the newline that ends a sysfs value. A missing or unreadable file looks the same as
    // an empty one.
    return file.read(4096).trimmed();
}

// A capability bitmap as sysfs prints it: words of the kernel's long in hexadecimal, the most
// significant first.
class Bitmap {
public:
    explicit Bitmap(const QByteArray& text)
    {
        const QList<QByteArray> words = text.split(' ');
        // Read from the last word to the first, so that `words_[0]` holds the lowest bits and an
        // index follows from a division.
        for (auto it = words.crbegin(); it != words.crend(); ++it) {
            bool read = false;
            const quint64 word = it->toULongLong(&read, 16);
            // A word that cannot be parsed counts as 0 but still takes its place, or the bits
            // above it would shift.
            words_.append(read ? word : 0);
        }
    }
    bool has(int bit) const
    {
        constexpr int wordBits = int(sizeof(long)) * 8;
        const int index = bit / wordBits;
        // Leading words that are zero are not printed, so a bit beyond the list is simply not set.
        // With 64-bit words, bit 0x110 (272) is bit 16 of word 4: "10000 0 0 0 0" has it.
        return index < words_.size() && (words_[index] >> (bit % wordBits)) & 1;
    }

private:
    QList<quint64> words_;
};

std::optional<int> hexNumber(const QString& path)
{
    bool read = false;
    // sysfs prints these without a prefix: "0011" is 17. Nullopt keeps an unreadable number apart
    // from a real 0.
    const int value = readSmall(path).toInt(&read, 16);
    return read ? std::optional(value) : std::nullopt;
}

QString transportOfBus(int bus)
{
    switch (bus) {
    case busUsb:
        return QStringLiteral("USB");
    case busBluetooth:
        return QStringLiteral("Bluetooth");
    case busI2c:
        return QStringLiteral("I2C");
    case busSpi:
        return QStringLiteral("SPI");
    case busI8042:
        return QStringLiteral("PS/2");
    default:
        // An empty name makes `read` leave the transport out.
        return {};
    }
}

bool builtInBus(int bus)
{
    return bus == busI8042 || bus == busI2c || bus == busSpi || bus == busHost;
}

const QRegularExpression& inputFolderName()
{
    // The digits are captured to serve as the device's handle. The anchors keep out the other
    // entries of the class, such as "event3" or "mouse0".
    static const QRegularExpression pattern(QStringLiteral("^input(\\d+)$"));
    return pattern;
}

const QRegularExpression& eventNodeName()
{
    static const QRegularExpression pattern(QStringLiteral("^event\\d+$"));
    return pattern;
}

} // namespace

std::optional<LinuxHidDevices::Found> LinuxHidDevices::read(const QString& folder)
{
    const QRegularExpressionMatch name = inputFolderName().match(QDir(folder).dirName());
    if (!name.hasMatch())
        return std::nullopt;
    const QString capabilities = folder + QStringLiteral("/capabilities/");
    const Bitmap keys(readSmall(capabilities + QStringLiteral("key")));
    const Bitmap relative(readSmall(capabilities + QStringLiteral("rel")));
    const Bitmap absolute(readSmall(capabilities + QStringLiteral("abs")));
    const Bitmap properties(readSmall(folder + QStringLiteral("/properties")));

    // Relative axes with a left button make a mouse, tested first, so a device with both kinds of
    // axes counts as one. Absolute axes need the pointer property too: it marks touchpads, while a
    // touch screen acts directly where it is touched.
    std::optional<HidUsage> usage;
    if (relative.has(relX) && relative.has(relY) && keys.has(buttonLeft))
        usage = hid_usage::mouse;
    else if (absolute.has(absX) && absolute.has(absY) && properties.has(propertyPointer) &&
             (keys.has(buttonTouch) || keys.has(buttonToolFinger)))
        usage = hid_usage::pointer;
    if (!usage)
        return std::nullopt;

    Found found;
    // The kernel counts these numbers upwards, so a device plugged in again gets a new handle and
    // is seen as another device.
    found.device.handle = name.captured(1).toULongLong();
    QVariantMap& facts = found.device.properties;
    facts.insert(QStringLiteral("PrimaryUsagePage"), usage->page);
    facts.insert(QStringLiteral("PrimaryUsage"), usage->usage);
    const QString product = QString::fromUtf8(readSmall(folder + QStringLiteral("/name")));
    if (!product.isEmpty())
        facts.insert(QStringLiteral("Product"), product);
    if (const std::optional<int> vendor = hexNumber(folder + QStringLiteral("/id/vendor")))
        facts.insert(QStringLiteral("VendorID"), *vendor);
    if (const std::optional<int> model = hexNumber(folder + QStringLiteral("/id/product")))
        facts.insert(QStringLiteral("ProductID"), *model);
    if (const std::optional<int> bus = hexNumber(folder + QStringLiteral("/id/bustype"))) {
        if (const QString transport = transportOfBus(*bus); !transport.isEmpty())
            facts.insert(QStringLiteral("Transport"), transport);
        if (builtInBus(*bus))
            facts.insert(QStringLiteral("Built-In"), true);
    }
    // The event node appears as a subfolder such as "event5". Without one `eventNode` stays empty,
    // and the device is known but gives no input.
    const QStringList nodes = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& node : nodes) {
        if (eventNodeName().match(node).hasMatch()) {
            found.eventNode = node;
            break;
        }
    }
    return found;
}

// One watch: the devices known at the last look, the device folder's watcher, and the event
// node of each device that could be opened.
class LinuxHidDevices::Watch final : public HidManager {
public:
    Watch(QString sysRoot, QString devRoot, QList<HidUsage> matching, Handlers handlers)
        : inputClass_(sysRoot + QStringLiteral("/class/input")),
          inputNodes_(devRoot + QStringLiteral("/input")), matching_(std::move(matching)),
          handlers_(std::move(handlers))
    {
        // Devices present at the start are not announced through `matched`; a caller gets them
        // from `devices`.
        known_ = scan();
        for (const auto& [handle, found] : known_)
            openNode(found);
        if (QDir(inputNodes_).exists()) {
            watcher_.addPath(inputNodes_);
            QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &watcher_,
                             [this] { look(); });
        }
    }
    ~Watch() override
    {
        for (auto& [handle, node] : nodes_)
            closeNode(node);
    }

    std::optional<QList<HidDevice>> devices() const override
    {
        // Nullopt means there is no input class to ask, while an empty list means that no device
        // matches.
        if (!QDir(inputClass_).exists())
            return std::nullopt;
        QList<HidDevice> devices;
        for (const auto& [handle, found] : known_)
            devices.append(found.device);
        return devices;
    }

private:
    struct Node {
        int descriptor = -1;
        // Must be gone before `descriptor` is closed; see `closeNode`.
        std::unique_ptr<QSocketNotifier> notifier;
    };

    std::map<quint64, Found> scan() const
    {
        std::map<quint64, Found> found;
        const QStringList folders =
            QDir(inputClass_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& folder : folders) {
            std::optional<Found> device = read(inputClass_ + QLatin1Char('/') + folder);
            if (!device)
                continue;
            const std::optional<HidUsage> usage = HidDevices::usageOf(device->device);
            // Keyed by handle, which lets `look` compare two scans device by device.
            if (usage && matching_.contains(*usage))
                found.emplace(device->device.handle, std::move(*device));
        }
        return found;
    }

    // The device folder changed: devices came or went, or a node appeared.
    void look()
    {
        std::map<quint64, Found> now = scan();
        // Exchanged before any handler runs, so a handler that calls `devices` gets the new state.
        const std::map<quint64, Found> before = std::exchange(known_, now);
        for (const auto& [handle, found] : before) {
            if (now.count(handle) == 0) {
                if (auto node = nodes_.find(handle); node != nodes_.end()) {
                    // Closed before the handler is told, so no input is reported for a device
                    // after its removal.
                    closeNode(node->second);
                    nodes_.erase(node);
                }
                if (handlers_.removed)
                    handlers_.removed(found.device);
            }
        }
        for (const auto& [handle, found] : now) {
            // Tried for known devices too: a node may appear, or its permissions be granted, after
            // the device itself was found. `openNode` passes over those already open.
            openNode(found);
            if (before.count(handle) == 0 && handlers_.matched)
                handlers_.matched(found.device);
        }
    }

    void openNode(const Found& found)
    {
        if (found.eventNode.isEmpty() || nodes_.count(found.device.handle) != 0)
            return;
        const QByteArray path = QFile::encodeName(inputNodes_ + QLatin1Char('/') + found.eventNode);
        // O_NONBLOCK is essential: `drain` reads until nothing is left and would otherwise hang on
        // the last read.
        const int descriptor =
            ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        // Often a lack of permission. The device stays listed, and the next change of the folder
        // tries again.
        if (descriptor < 0)
            return;
        Node& node = nodes_[found.device.handle];
        node.descriptor = descriptor;
        node.notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        // The handle is captured instead of the node, so `drain` looks the node up afresh and
        // finds nothing if it was erased.
        const quint64 handle = found.device.handle;
        QObject::connect(node.notifier.get(), &QSocketNotifier::activated, node.notifier.get(),
                         [this, handle] { drain(handle); });
    }

    static void closeNode(Node& node)
    {
        // The notifier goes first: it must not watch a closed descriptor, whose number may soon
        // belong to another file.
        node.notifier.reset();
        if (node.descriptor >= 0)
            ::close(node.descriptor);
        node.descriptor = -1;
    }

    // Reads what the node holds; input is reported once for the batch. A node that ends or
    // fails is closed (the device went, or this user lost the right to read it).
    void drain(quint64 handle)
    {
        const auto node = nodes_.find(handle);
        if (node == nodes_.end())
            return;
        // The contents are dropped; what counts is that something arrived.
        input_event events[64];
        bool arrived = false;
        bool ended = false;
        for (;;) {
            const ssize_t count = ::read(node->second.descriptor, events, sizeof events);
            if (count > 0) {
                arrived = true;
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            // EAGAIN means the node is empty for now and stays open; the end of the file or
            // another error closes it.
            ended = count == 0 || errno != EAGAIN;
            break;
        }
        if (ended) {
            closeNode(node->second);
            nodes_.erase(node);
        }
        // Input read before the node ended is still reported.
        if (arrived && handlers_.input) {
            if (const auto device = known_.find(handle); device != known_.end())
                handlers_.input(device->second.device);
        }
    }

    QString inputClass_;
    QString inputNodes_;
    QList<HidUsage> matching_;
    Handlers handlers_;
    std::map<quint64, Found> known_;
    std::map<quint64, Node> nodes_;
    QFileSystemWatcher watcher_;
};

// "/class/input" is read beneath the first root and "/input" beneath the second, which makes them
// /sys and /dev on a running system.
LinuxHidDevices::LinuxHidDevices(QString sysRoot, QString devRoot)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot))
{}

std::unique_ptr<HidManager> LinuxHidDevices::open(const QList<HidUsage>& matching,
                                                  Handlers handlers)
{
    // The watch keeps its own copies of the roots and the usages, so it does not depend on this
    // object afterwards.
    return std::make_unique<Watch>(sysRoot_, devRoot_, matching, std::move(handlers));
}

} // namespace platform
