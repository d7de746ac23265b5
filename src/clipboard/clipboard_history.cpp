/*
 * Records what is copied to the pasteboard, keeps it as a list and pastes entries back. A change
 * notice or a timer leads to poll(), which builds an entry from files, text or a picture; pictures
 * make a detour through a worker queue and return to the main thread before they join the list.
 * Changes to the list then go through save(), which holds back while the stored history is still
 * loading, and are announced by entriesChanged(). The last seen change count ties recording and
 * pasting together: poll() ignores a count it knows, so paste() notes its own. start() must run
 * once the object exists, for it sets up the store, the settings watch and the polling.
 */
#include "clipboard/clipboard_history.h"

#include "clipboard/clipboard_key.h"
#include "clipboard/clipboard_store.h"
#include "core/synthetic_keys.h"
#include "core/system_programs.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QUrl>

#include <algorithm>

namespace {

platform::Platform& thePlatform()
{
    return platform::Platform::current();
}

// Id, date, pin and source program are left out, so the same text copied again from elsewhere
// counts as the same. Pictures are told apart by their hash.
bool sameContent(const ClipEntry& a, const ClipEntry& b)
{
    return a.kind == b.kind && a.text == b.text && a.files == b.files && a.imageHash == b.imageHash;
}

// The local paths of a `text/uri-list`: `file:` URLs only (comments, other schemes and
// relative entries are skipped).
QStringList filePaths(const QByteArray& uriList)
{
    QStringList paths;
    for (const QByteArray& raw : uriList.split('\n')) {
        // Lines of such a list end in CRLF; trimming takes off the carriage return that the split
        // leaves behind.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("file") && url.host().isEmpty()
            && QDir::isAbsolutePath(url.path()))
            paths.append(url.toLocalFile());
    }
    return paths;
}

// The picture's PNG: the bytes themselves when they are one, else any picture Qt reads,
// encoded; none when it cannot be read or its PNG is at or over the limit.
std::optional<QByteArray> pngOf(const QByteArray& bytes, const QString& mimeType)
{
    // QBuffer wants a byte array it could write to, hence a copy; Qt shares the bytes as long as
    // nobody changes them.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.size().isValid())
        return std::nullopt;
    // Both the announced type and the format found in the bytes must say PNG. Such a picture is
    // kept byte for byte without decoding its pixels; 11,999,999 bytes pass and 12,000,000 do not.
    if (mimeType == QLatin1String("image/png") && reader.format() == "png")
        return bytes.size() < ClipboardHistory::pictureLimit ? std::optional(bytes) : std::nullopt;
    QImage image;
    if (!reader.read(&image))
        return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    // The limit applies to the PNG and not to the source, so a larger uncompressed picture is kept
    // if it shrinks enough.
    if (!image.save(&out, "PNG") || png.size() >= ClipboardHistory::pictureLimit)
        return std::nullopt;
    return png;
}

} // namespace

// Read anew at each call, so a changed setting counts from the next use on.
const ClipHistoryPrefs& ClipboardHistory::historyPrefs() const
{
    return prefs_.config().clipboard;
}

const QStringList& ClipboardHistory::concealedTypes()
{
    static const QStringList types{QStringLiteral("org.nspasteboard.ConcealedType"),
                                   QStringLiteral("org.nspasteboard.TransientType"),
                                   QStringLiteral("com.agilebits.onepassword")};
    return types;
}

ClipboardHistory::ClipboardHistory(PrefsStore& prefs)
    : prefs_(prefs), receiver_(std::make_unique<QObject>()), pictures_(QStringLiteral("Tavelin.ClipboardPictures"))
{
    // poll() acts only on a count that differs from this one.
    lastChange_ = thePlatform().pasteboard().changeCount();
}

ClipboardHistory::~ClipboardHistory()
{
    // Comes first, since the queued jobs hold this object and the bare receiver pointer. Results
    // already posted to the receiver but not yet run are dropped by Qt when the receiver is
    // destroyed.
    pictures_.drain();
    auto& scheduler = thePlatform().scheduler();
    scheduler.cancel(pollTimer_);
    scheduler.cancel(pasteTimer_);
    // Replaces the callback given in start(), which captures this object.
    if (started_)
        thePlatform().pasteboard().announceChanges({});
    // Qt would break the connection only in QObject's own destructor, when this class's members
    // are already gone.
    QObject::disconnect(settingsWatch_);
}

void ClipboardHistory::start(const QString& settingsFolder)
{
    // Kept because erase() needs the folder again for the path of the older history.
    settingsFolder_ = settingsFolder;
    const QString legacy = settingsFolder + QLatin1Char('/') + ClipboardStore::legacyFileName();
    // Without a key there is no store, and save(), imageData() and erase() then work on memory
    // alone.
    const auto key = settingsFolder.isEmpty()
                         ? std::nullopt
                         : ClipboardKey::obtain(settingsFolder, thePlatform().clock().wallNow());
    if (key) {
        store_ = std::make_unique<ClipboardStore>(
            settingsFolder + QLatin1Char('/') + QLatin1String(ClipboardKey::historyFolderName),
            *key, thePlatform().scheduler());
        if (historyPrefs().enabled) {
            // Set before load() is called, since the callback takes a cleared flag to mean that
            // the history was erased.
            loading_ = true;
            store_->load(legacy, [this](QList<ClipEntry> loaded) {
                // Erased meanwhile: what was loaded is gone from the disk and stays gone.
                if (!loading_)
                    return;
                loading_ = false;
                // Loaded entries go below those copied in the meantime: with C recorded and B, A
                // loaded the list becomes C, B, A. An id that is already there is skipped.
                for (ClipEntry& entry : loaded) {
                    const bool known = std::any_of(entries_.cbegin(), entries_.cend(),
                                                   [&](const ClipEntry& e) { return e.id == entry.id; });
                    if (!known)
                        entries_.append(std::move(entry));
                }
                // The merged list may be over the limit; trimming here drops the unpinned entries
                // nearest its end.
                trim();
                // Copies recorded while loading were not saved yet: a list without the loaded
                // entries would have dropped them (and their pictures) from the disk.
                if (saveAfterLoad_) {
                    saveAfterLoad_ = false;
                    save();
                }
                emit entriesChanged();
            });
        } else {
            store_->erase(legacy);
        }
    }
    // The starting point for followSwitch(), which compares each later setting with it.
    enabled_ = historyPrefs().enabled;
    settingsWatch_ = connect(&prefs_, &PrefsStore::configChanged, this,
                             &ClipboardHistory::followSwitch);
    // Where the desktop tells of each copy, the history waits for it rather than looking.
    started_ = true;
    // Looked at once the change's own work is done (a paste from the history sets the
    // pasteboard, then notes the change as its own).
    const auto later = [this] {
        // Going through the receiver means that a look still waiting in the event queue is
        // discarded with it when the history is destroyed.
        QMetaObject::invokeMethod(receiver_.get(), [this] { poll(); }, Qt::QueuedConnection);
    };
    // The timer runs only where the pasteboard declines to announce changes.
    if (!thePlatform().pasteboard().announceChanges(later))
        pollTimer_ = thePlatform().scheduler().every(pollInterval, [this] { poll(); });
}

void ClipboardHistory::followSwitch()
{
    const bool enabled = historyPrefs().enabled;
    // configChanged also arrives for other settings; only a flip of this switch matters. Switching
    // on needs no work here, as poll() reads the setting itself.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled)
        erase();
}

bool ClipboardHistory::isSecret() const
{
    const platform::Pasteboard& pasteboard = thePlatform().pasteboard();
    const QStringList types = pasteboard.types();
    for (const QString& type : concealedTypes()) {
        if (types.contains(type))
            return true;
    }
    // The presence of the hint is not enough: its content, trimmed, must be "secret".
    if (types.contains(passwordHintType())) {
        const auto hint = pasteboard.data(passwordHintType());
        if (hint && hint->trimmed() == "secret")
            return true;
    }
    return false;
}

void ClipboardHistory::poll()
{
    platform::Pasteboard& pasteboard = thePlatform().pasteboard();
    const qint64 change = pasteboard.changeCount();
    if (change == lastChange_)
        return;
    // Noted before any of the returns below, so a copy passed over because the history is off or
    // the copy is secret is not picked up later when the settings change.
    lastChange_ = change;
    const AppPrefs& config = prefs_.config();
    if (!config.pcMode || !config.clipboard.enabled)
        return;
    // Checked before any content is read for an entry.
    if (config.clipboard.ignoreConcealed && isSecret())
        return;

    std::optional<QString> sourceApp;
    if (const auto front = thePlatform().workspace().frontmostApplication())
        sourceApp = front->name;
    const QStringList types = pasteboard.types();

    ClipEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = thePlatform().clock().wallNow();
    entry.sourceApp = sourceApp;
    // Files come before text, because a copy of files may offer its paths as text too. A list
    // without a local file falls through to the text.
    if (types.contains(QLatin1String("text/uri-list"))) {
        if (const auto list = pasteboard.data(QStringLiteral("text/uri-list"))) {
            const QStringList paths = filePaths(*list);
            if (!paths.isEmpty()) {
                entry.kind = ClipEntry::Kind::files;
                entry.files = paths;
                add(std::move(entry));
                return;
            }
        }
    }
    if (const auto text = pasteboard.string()) {
        // Blank text is not recorded and leaves a picture its chance. Other text is stored
        // untrimmed, with its outer spaces.
        if (!text->trimmed().isEmpty()) {
            entry.kind = ClipEntry::Kind::text;
            entry.text = *text;
            add(std::move(entry));
            return;
        }
    }
    if (!config.clipboard.keepImages)
        return;
    for (const QString& type : types) {
        if (!type.startsWith(QLatin1String("image/")))
            continue;
        // The first picture type that yields data is the one used; if it cannot be converted
        // later, no other type is tried.
        if (auto bytes = pasteboard.data(type)) {
            addPicture(std::move(*bytes), type, sourceApp);
            return;
        }
    }
}

void ClipboardHistory::addPicture(QByteArray bytes, QString mimeType,
                                  std::optional<QString> sourceApp)
{
    QObject* receiver = receiver_.get();
    // The job on the queue touches no member: it works on its own copies and merely passes `this`
    // on. List, cache and store are used only in the inner function, on the receiver's thread.
    pictures_.async([this, receiver, bytes = std::move(bytes), mimeType, sourceApp] {
        auto png = pngOf(bytes, mimeType);
        if (!png)
            return;
        QString hash = ClipEntry::hash(*png);
        QMetaObject::invokeMethod(
            receiver,
            [this, png = std::move(*png), hash = std::move(hash), sourceApp] {
                // The history may have been switched off, and erased, during the conversion;
                // adding now would bring a copy back.
                if (!historyPrefs().enabled)
                    return;
                ClipEntry entry;
                entry.id = QUuid::createUuid();
                entry.kind = ClipEntry::Kind::image;
                // The time at which the conversion ended, so a text copied in the meantime ends up
                // below the picture.
                entry.date = thePlatform().clock().wallNow();
                entry.sourceApp = sourceApp;
                entry.imageHash = hash;
                // The cache owns the new array. Each picture has the default cost of 1, so the
                // limit of 30 is a number of pictures and not of bytes.
                images_.insert(entry.id, new QByteArray(png));
                // The picture goes to the store before add() saves the list that refers to it.
                if (store_)
                    store_->writeImage(png, entry.id);
                add(std::move(entry));
            },
            Qt::QueuedConnection);
    });
}

void ClipboardHistory::add(ClipEntry entry)
{
    // Copying B again with A, B in the list gives a new B, then A. A pinned look-alike stays, and
    // the new entry is added beside it.
    entries_.removeIf([&](const ClipEntry& e) { return !e.pinned && sameContent(e, entry); });
    entries_.prepend(std::move(entry));
    trim();
    save();
    emit entriesChanged();
}

void ClipboardHistory::trim()
{
    // Pinned entries all stay, wherever they are in the list: the unpinned share the limit.
    const qint64 maxItems = historyPrefs().maxItems;
    qint64 unpinned = 0;
    // Relies on a walk from front to back, where newer copies are. With a limit of 2, the list U1,
    // P, U2, U3 loses only U3; a limit of 0 drops all unpinned entries.
    entries_.removeIf([&](const ClipEntry& entry) {
        if (entry.pinned)
            return false;
        return ++unpinned > maxItems;
    });
}

void ClipboardHistory::save()
{
    if (!store_)
        return;
    // Only remembers the wish; the load callback in start() saves once the lists are merged.
    if (loading_) {
        saveAfterLoad_ = true;
        return;
    }
    store_->save(entries_);
}

void ClipboardHistory::erase()
{
    // Tells a load still under way to throw its result away, otherwise its callback would refill
    // the list. Pinned entries go as well, unlike in clearUnpinned().
    loading_ = false;
    saveAfterLoad_ = false;
    entries_.clear();
    images_.clear();
    if (store_)
        store_->erase(settingsFolder_ + QLatin1Char('/') + ClipboardStore::legacyFileName());
    emit entriesChanged();
}

void ClipboardHistory::setSearch(const QString& search)
{
    // No signal without a change, so a view that writes back the value it was just told does not
    // start a loop.
    if (search == search_)
        return;
    search_ = search;
    emit searchChanged();
}

void ClipboardHistory::setSelection(int selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    emit selectionChanged();
}

void ClipboardHistory::beginOpening()
{
    setSearch(QString());
    setSelection(0);
    // Raised last, when search and selection are already reset. It moves at every opening, even if
    // both were unchanged and sent no signal.
    ++openings_;
}

QList<ClipEntry> ClipboardHistory::filtered() const
{
    qsizetype from = 0;
    qsizetype to = search_.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(search_[from]))
        ++from;
    while (to > from && blank(search_[to - 1]))
        --to;
    // A view into search_, which stays untouched here. Blanks alone leave it empty, and an empty
    // query shows every entry.
    const QStringView query = QStringView(search_).mid(from, to - from);

    // Matches first, then only their places are sorted: this runs at every keystroke.
    QList<qsizetype> order;
    order.reserve(entries_.size());
    for (qsizetype index = 0; index < entries_.size(); ++index) {
        if (query.isEmpty() || entries_[index].preview().contains(query, Qt::CaseInsensitive))
            order.append(index);
    }
    // Indexed by place in entries_, though filled for matches only. Each date is converted once
    // here and not again at every comparison of the sort.
    QList<qint64> stamps(entries_.size());
    for (const qsizetype index : order)
        stamps[index] = entries_[index].date.toMSecsSinceEpoch();
    // Stable, so entries with equal pin and millisecond keep their order in the list. A pinned one
    // from time 10 and unpinned ones from 20 and 30 come out as 10, 30, 20.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (entries_[a].pinned != entries_[b].pinned)
            return entries_[a].pinned;
        return stamps[a] > stamps[b];
    });
    QList<ClipEntry> shown;
    shown.reserve(order.size());
    for (const qsizetype index : order)
        shown.append(entries_[index]);
    return shown;
}

// Tries the inline picture, then the cache, then the store. A miss in the store is not remembered,
// so the next call asks again.
std::optional<QByteArray> ClipboardHistory::imageData(const ClipEntry& entry)
{
    if (entry.imagePNG)
        return entry.imagePNG;
    if (const QByteArray* cached = images_.object(entry.id))
        return *cached;
    if (!store_)
        return std::nullopt;
    auto png = store_->readImageNow(entry.id);
    if (png)
        images_.insert(entry.id, new QByteArray(*png));
    return png;
}

void ClipboardHistory::paste(const ClipEntry& entry)
{
    platform::Pasteboard& pasteboard = thePlatform().pasteboard();
    switch (entry.kind) {
    case ClipEntry::Kind::text:
        pasteboard.setString(entry.text.value_or(QString()));
        break;
    case ClipEntry::Kind::image:
        if (const auto png = imageData(entry))
            pasteboard.setData({{QStringLiteral("image/png"), *png}});
        else
            pasteboard.setData({});
        break;
    case ClipEntry::Kind::files: {
        QByteArray list;
        // Each path becomes a percent-encoded URL on a CRLF line, the form that filePaths() reads
        // back.
        for (const QString& path : entry.files.value_or(QStringList()))
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        pasteboard.setData({{QStringLiteral("text/uri-list"), list}});
        break;
    }
    }
    // Compares all fields: an entry changed or removed since the caller got its copy is not found
    // and nothing moves, yet it is still pasted.
    const auto at = entries_.indexOf(entry);
    if (at >= 0 && !entries_[at].pinned) {
        ClipEntry moved = entries_.takeAt(at);
        // The picker's list sorts by date, so without a new one the entry would stay in its old
        // row there.
        moved.date = thePlatform().clock().wallNow();
        entries_.prepend(std::move(moved));
        save();
        emit entriesChanged();
    }
    // Must follow the writing above: the count then includes it, and poll() does not record the
    // paste as a new copy.
    lastChange_ = pasteboard.changeCount();
    emit pasted();
    auto& scheduler = thePlatform().scheduler();
    // Choosing twice in quick succession leaves one keystroke, for the later choice.
    scheduler.cancel(pasteTimer_);
    pasteTimer_ = scheduler.after(pasteDelay, [this, entry] {
        // The timer has fired, so its id is forgotten and later calls do not cancel a spent one.
        pasteTimer_ = platform::TimerId::none;
        pasteInFront(entry);
    });
}

void ClipboardHistory::pasteInFront(const ClipEntry& entry)
{
    namespace flag = platform::event_flags;
    platform::Platform& platform = thePlatform();
    // Pasted as the program in front pastes (it has the keyboard back by now).
    const std::optional<platform::RunningApplication> front =
        platform.workspace().frontmostApplication();
    // With no program in front, or one without an identifier, the choice is made for an empty
    // name.
    const SystemPrograms::PasteKeys keys = SystemPrograms::pasteKeys(
        front ? front->bundleIdentifier.value_or(QString()) : QString(),
        prefs_.config().keyboard.nativeCtrlApps);
    const int v = KeyLayout::code(QStringLiteral("v"), 9);
    switch (keys) {
    case SystemPrograms::PasteKeys::menuShortcut:
        SyntheticKeys::post(v, platform.workspace().menuShortcutFlags(),
                            platform::EventTapLocation::session);
        return;
    case SystemPrograms::PasteKeys::ctrlShiftV:
        SyntheticKeys::post(v, flag::control | flag::shift, platform::EventTapLocation::session);
        return;
    case SystemPrograms::PasteKeys::shiftInsert: {
        // Such a terminal takes text alone, from the primary selection.
        QString text;
        if (entry.kind == ClipEntry::Kind::text)
            text = entry.text.value_or(QString());
        else if (entry.kind == ClipEntry::Kind::files)
            text = entry.files.value_or(QStringList()).join(QLatin1Char(' '));
        // A picture leaves the text empty, and then no key is sent. The same holds if the
        // selection cannot be set, since the terminal would paste whatever the selection held
        // before.
        if (text.isEmpty() || !platform.pasteboard().setSelectionString(text))
            return;
        SyntheticKeys::post(platform::key_code::help, flag::shift,
                            platform::EventTapLocation::session);
        return;
    }
    }
}

void ClipboardHistory::togglePin(const ClipEntry& entry)
{
    // Found by full equality, so a copy of the entry taken before a change no longer matches and
    // the call does nothing.
    const auto at = entries_.indexOf(entry);
    if (at < 0)
        return;
    // The entry keeps its place. No trimming happens here, so unpinning may leave the list over
    // its limit until the next copy is added.
    entries_[at].pinned = !entries_[at].pinned;
    save();
    emit entriesChanged();
}

void ClipboardHistory::remove(const ClipEntry& entry)
{
    // Matched by id alone, so an outdated copy of the entry still removes the right one, unlike in
    // togglePin().
    entries_.removeIf([&](const ClipEntry& e) { return e.id == entry.id; });
    save();
    emit entriesChanged();
}

void ClipboardHistory::clearUnpinned()
{
    entries_.removeIf([](const ClipEntry& e) { return !e.pinned; });
    save();
    emit entriesChanged();
}
