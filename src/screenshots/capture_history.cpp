/*
 * Keeps a sorted list of the PNG files in one folder and changes that folder by adding, importing,
 * pruning and deleting. The folder is the truth and `items_` only a copy of it: changes are made
 * on disk first, then `reload` lists the folder again and emits itemsChanged if the list differs.
 * Writing goes through `writeNew`, deleting through `remove`, which checks name and place before
 * touching a file. Names carry the time, so sorting by name sorts by age, and pruning and
 * searching both rest on that form.
 */
#include "screenshots/capture_history.h"

#include "core/markup_editor.h"
#include "core/picture_reads.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "screenshots/capture_history_window.h"
#include "settings/prefs_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace {

// How many later milliseconds a new picture tries when its name is taken.
constexpr int historyNameTries = 1000;

// Fixed-width fields from the year down to the millisecond make text order equal to time order,
// which the sort in `reload` needs.
const QString& historyNameFormat()
{
    static const QString format = QStringLiteral("yyyyMMdd-HHmmss-zzz");
    return format;
}

// Checks the shape only: "20250230-091500-000" matches here, and `dateOf` then refuses it because
// that day does not exist.
const QRegularExpression& historyStemPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}-\\d{3}$"));
    return pattern;
}

std::optional<QByteArray> historyPng(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        return std::nullopt;
    return bytes;
}

// A file the library may delete: a regular file (not a link) right inside `folder`.
bool historyDeletable(const QString& path, const QString& folder)
{
    // The link test is needed because isFile() follows links. Both folders are made absolute and
    // cleaned, so "a/./b" and "a/b" compare equal, while a file in a subfolder fails.
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile() &&
           QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath());
}

// The search words of one date in one locale: the long date, the numeric one.
QString historyDateWords(const QDate& date, const QLocale& locale)
{
    // The locale's order of day, month and year, with two-digit days and months and the whole
    // year: 14/03/2025, 03/14/2025, 14.03.2025.
    static const QRegularExpression day(QStringLiteral("d+"));
    static const QRegularExpression month(QStringLiteral("M+"));
    static const QRegularExpression year(QStringLiteral("y+"));
    QString numeric = locale.dateFormat(QLocale::ShortFormat);
    // For example "M/d/yy" becomes "MM/dd/yyyy"; the separators and the order stay the locale's.
    numeric.replace(day, QStringLiteral("dd"));
    numeric.replace(month, QStringLiteral("MM"));
    numeric.replace(year, QStringLiteral("yyyy"));
    return u' ' + locale.toString(date, QLocale::LongFormat).toLower() + u' ' +
           locale.toString(date, numeric).toLower();
}

// Held together so that `filter` builds the locales once for a whole run instead of once per path.
struct HistorySearchLocales {
    QLocale user;
    QLocale french{QLocale::French, QLocale::France};
    QLocale british{QLocale::English, QLocale::UnitedKingdom};
};

// For "20250314-091500-000.png" the text holds the base name, then words such as "14 mars 2025",
// "14 march 2025" and "14/03/2025", then "09:15". All of it is lower case, as the query is. A name
// without a date gives its base name alone.
QString historySearchText(const QString& path, const HistorySearchLocales& locales)
{
    QString text = QFileInfo(path).completeBaseName().toLower();
    if (const std::optional<QDateTime> moment = CaptureHistory::dateOf(path)) {
        const QDate date = moment->date();
        for (const QLocale* locale : {&locales.user, &locales.french, &locales.british})
            text += historyDateWords(date, *locale);
        text += u' ' + locales.french.toString(moment->time(), QStringLiteral("HH:mm"));
    }
    return text;
}

} // namespace

CaptureHistory::CaptureHistory(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context))
{
    reload();
}

// The watch goes first, so no folder event arrives during the teardown. The window holds a
// reference to this history and must not outlive it; the guarded pointer is null if the window has
// already gone.
CaptureHistory::~CaptureHistory()
{
    watch_.reset();
    delete window_.data();
}

CaptureHistory::Context CaptureHistory::platformContext()
{
    Context context;
    context.folder = PrefsStore::supportDirectory() + QStringLiteral("/Screenshots");
    // A function rather than a number, so a changed setting counts from the next prune on.
    context.historyLimit = [] { return PrefsStore::shared().config().screenshot.historyLimit; };
    context.now = [] { return QDateTime::currentDateTime(); };
    platform::Platform& platform = platform::Platform::current();
    context.folderEvents = &platform.folderEvents();
    // A picture opens in the markup editor; without one, in the desktop's own viewer.
    context.edit = [&platform](const QImage& picture, const QString& path) {
        if (MarkupEditor::shared().canOpen())
            MarkupEditor::shared().open(picture, path);
        else
            platform.workspace().openFile(path);
    };
    context.reveal = [&platform](const QString& path) { platform.workspace().reveal(path); };
    context.openFolder = [&platform](const QString& path) { platform.workspace().openFile(path); };
    return context;
}

QString CaptureHistory::directory() const
{
    QDir().mkpath(context_.folder);
    return context_.folder;
}

// Safe to call often: an unchanged listing returns before the signal, so the repeated reloads of
// adding, pruning and folder events cost listeners nothing.
void CaptureHistory::reload()
{
    const QString folder = directory();
    watchFolder();
    // Regular files only: a link is neither listed nor followed.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.png")},
                                               QDir::Files | QDir::Hidden | QDir::System |
                                                   QDir::NoSymLinks | QDir::CaseSensitive,
                                               QDir::Unsorted);
    // Holds the list to the exact lower-case extension, whatever the name filter let through:
    // "A.PNG" is dropped.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) {
                                   return !name.endsWith(QLatin1String(".png"),
                                                         Qt::CaseSensitive);
                               }),
                names.end());
    // Descending by text. A name from elsewhere is sorted the same way, so "photo.png" stands
    // before the dated names, since letters compare greater than digits.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a > b; });
    const QString prefix = folder + u'/';
    for (QString& name : names)
        name.prepend(prefix);
    if (names == items_)
        return;
    items_ = std::move(names);
    emit itemsChanged();
}

void CaptureHistory::watchFolder()
{
    // While `watch_` is empty, each `reload` tries again to set up the watch.
    if (watch_ || !context_.folderEvents)
        return;
    watch_ = context_.folderEvents->watch(context_.folder, [this] {
        // Later, outside the watch's own call: a folder that went is watched again afresh.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The reset must come before `reload`: that makes the folder again, but
                // `watchFolder` starts a new watch only when none is held.
                if (!QFileInfo(context_.folder).isDir())
                    watch_.reset();
                reload();
            },
            Qt::QueuedConnection);
    });
}

void CaptureHistory::show()
{
    reload();
    if (!window_) {
        window_ = new CaptureHistoryWindow(*this);
        window_->resize(820, 560);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window_->geometry();
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

QWidget* CaptureHistory::window() const
{
    return window_.data();
}

// Tries the current moment and then each following millisecond, 1000 names in all: if the one for
// 09:15:00.000 is taken, 09:15:00.001 is next. Creating with NewOnly makes the test for a free
// name and the creation one step.
std::optional<QString> CaptureHistory::writeNew(const QByteArray& png)
{
    const QString folder = directory();
    const QDateTime now = context_.now ? context_.now() : QDateTime::currentDateTime();
    for (int i = 0; i < historyNameTries; ++i) {
        const QString path = folder + u'/' + nameFor(now.addMSecs(i));
        QFile file(path);
        // Created only when nothing is there: a picture is never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another try; any other failure, such as a folder that
            // cannot be written, ends the loop. exists() follows links and is false for a dangling
            // one, hence the second test.
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            return std::nullopt;
        }
        // A partly written file is deleted, or the next `reload` would list a broken picture.
        if (file.write(png) != png.size() || !file.flush()) {
            file.close();
            file.remove();
            return std::nullopt;
        }
        file.close();
        return path;
    }
    return std::nullopt;
}

std::optional<QString> CaptureHistory::add(const QImage& picture)
{
    const std::optional<QByteArray> png = historyPng(picture);
    if (!png)
        return std::nullopt;
    return addPng(*png);
}

std::optional<QString> CaptureHistory::addPng(const QByteArray& png)
{
    if (png.isEmpty())
        return std::nullopt;
    std::optional<QString> path = writeNew(png);
    if (!path)
        return std::nullopt;
    // `prune` works on `items_`, so the new file must be listed before it runs.
    reload();
    prune();
    return path;
}

// Examples: -1 gives nothing (no pruning), 0 gives 1, 60 gives 60.
std::optional<qint64> CaptureHistory::effectiveLimit(qint64 limit)
{
    if (limit < 0)
        return std::nullopt;
    return std::max(limit, qint64(1));
}

// The list is newest first, so everything from index `limit` on is surplus: with 62 pictures and a
// limit of 60, indexes 60 and 61 go. Files with foreign names take up places in this count, though
// `remove` refuses to delete them.
void CaptureHistory::prune()
{
    const std::optional<qint64> kept =
        effectiveLimit(context_.historyLimit ? context_.historyLimit() : qint64(60));
    if (!kept || *kept >= items_.size())
        return;
    const qint64 limit = *kept;
    bool removed = false;
    // `remove` leaves `items_` alone, so the indexes hold during the loop. It stands left of the
    // || so that it runs for each item, even after an earlier one succeeded.
    for (qsizetype i = qsizetype(limit); i < items_.size(); ++i)
        removed = remove(items_.at(i)) || removed;
    if (removed)
        reload();
}

// Does not update `items_`; the callers reload afterwards, once for a whole batch.
bool CaptureHistory::remove(const QString& path)
{
    const QFileInfo info(path);
    if (!isOwnName(info.fileName()) || !historyDeletable(path, context_.folder))
        return false;
    QFile::remove(path);
    // The document shares the picture's stem and must pass the same test of place and kind, so a
    // link under that name is left alone.
    const QString document =
        info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".snapdoc");
    if (historyDeletable(document, context_.folder))
        QFile::remove(document);
    return true;
}

void CaptureHistory::deleteAll()
{
    for (const QString& path : std::as_const(items_))
        remove(path);
    reload();
}

// The source file is only read. Its decoded picture is encoded anew as PNG, so a JPEG also ends up
// as a library PNG, already turned upright by `readPicture`.
std::optional<QString> CaptureHistory::importImage(const QString& path, bool open)
{
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return std::nullopt;
    std::optional<QString> stored = add(picture);
    if (stored && open)
        edit(*stored);
    return stored;
}

void CaptureHistory::chooseAndImport(QWidget* parent)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(
        parent, tr("Import pictures"), QString(),
        tr("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"));
    std::optional<QString> last;
    // Imported without opening, so a large selection does not open one editor after another.
    for (const QString& path : chosen)
        last = importImage(path, false);
    if (last)
        edit(*last);
}

bool CaptureHistory::edit(const QString& path)
{
    if (!context_.edit)
        return false;
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return false;
    context_.edit(picture, path);
    return true;
}

void CaptureHistory::reveal(const QString& path) const
{
    if (context_.reveal)
        context_.reveal(path);
}

void CaptureHistory::openFolder() const
{
    if (context_.openFolder)
        context_.openFolder(directory());
}

// The C locale keeps the digits plain whatever the user's language; `dateOf` reads them back the
// same way.
QString CaptureHistory::nameFor(const QDateTime& moment)
{
    return QLocale::c().toString(moment, historyNameFormat()) + QStringLiteral(".png");
}

bool CaptureHistory::isOwnName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".png"), Qt::CaseSensitive) &&
           dateOf(fileName).has_value();
}

// Takes a path or a bare name and ignores the extension. Only the last dot cuts, so
// "20250314-091500-000.x.png" keeps ".x" in its stem and has no date.
std::optional<QDateTime> CaptureHistory::dateOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot < 0 ? name : name.left(dot);
    if (!historyStemPattern().match(stem).hasMatch())
        return std::nullopt;
    const QDateTime moment = QLocale::c().toDateTime(stem, historyNameFormat());
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QString CaptureHistory::searchText(const QString& path)
{
    return historySearchText(path, HistorySearchLocales());
}

QStringList CaptureHistory::filter(const QStringList& paths, const QString& query)
{
    const QStringList words = query.toLower().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return paths;
    const HistorySearchLocales locales;
    QStringList kept;
    for (const QString& path : paths) {
        const QString text = historySearchText(path, locales);
        // Each word may match anywhere and in any order: "09:15 mars" finds a picture taken in
        // March at 09:15.
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& word) { return text.contains(word); }))
            kept << path;
    }
    return kept;
}

QImage CaptureHistory::readPicture(const QString& path, QSize fit, qint64 maxPixels)
{
    allowPictureReadsOf(largestScreenshotBytes);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Refuses by the size the file declares, before any decoding. The 64-bit product matters:
    // 50000 x 50000 is 2.5 thousand million, too much for a 32-bit int.
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
        return {};
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return {};
    // Asked again because some formats give no size in advance.
    if (qint64(picture.width()) * picture.height() > maxPixels)
        return {};
    // Only ever shrinks: with a `fit` of 300 x 200, a 4000 x 3000 picture becomes 266 x 200, while
    // a 100 x 100 one stays as it is.
    if (!fit.isEmpty() && (picture.width() > fit.width() || picture.height() > fit.height()))
        picture = picture.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}
