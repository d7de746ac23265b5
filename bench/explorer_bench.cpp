// The explorer's file work beside the system's tools, one run of each.
//
// File hashing beside the system's digest tool: one run of each over the same 1 GiB file, made
// in a temporary folder (and so in the page cache) and removed afterwards. sha256_vs_openssl is
// our throughput over the tool's.
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/copy_engine.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/transfer_control.h"
#include "explorer/panes/file_hasher.h"
#include "explorer/panes/folder_sizer.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/sort_descriptor.h"
#include "explorer/tools/folder_mirror.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/process_command_runner.h"
#include "platform/platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr qint64 fileSize = 1024 * mebibyte;

bool writeLargeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(mebibyte, Qt::Uninitialized);
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    for (qint64 written = 0; written < fileSize; written += block.size()) {
        for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            memcpy(block.data() + i, &state, 8);
        }
        if (file.write(block) != block.size())
            return false;
    }
    // On the disk before anything is timed, so neither run pays for the write-back.
    return file.flush() && ::fsync(file.handle()) == 0;
}

void BM_Sha256OfOneGibibyteBesideOpenssl(benchmark::State& state)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/large.bin");
    if (openssl.isEmpty() || !writeLargeFile(file)) {
        state.SkipWithError("needs the openssl tool and 1 GiB of temporary space");
        return;
    }

    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess tool;
        tool.start(openssl,
                   {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-r"), file});
        tool.waitForFinished(-1);
        theirs = double(timer.nsecsElapsed()) / 1e9;
        const QString expected =
            QString::fromLatin1(tool.readAllStandardOutput()).section(' ', 0, 0);

        timer.restart();
        auto future = FileHasher::compute(HashKind::sha256, file);
        future.waitForFinished();
        ours = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(ours);

        const auto digest = future.result();
        if (!digest || digest.value() != expected) {
            state.SkipWithError("the digests differ");
            return;
        }
    }
    const double gibibytes = double(fileSize) / double(1024 * mebibyte);
    state.counters["sha256_vs_openssl"] = theirs / ours;
    state.counters["ours_GiB_per_s"] = gibibytes / ours;
    state.counters["openssl_GiB_per_s"] = gibibytes / theirs;
    state.SetBytesProcessed(fileSize);
}
// goal: BM_Sha256OfOneGibibyteBesideOpenssl sha256_vs_openssl >= 0.95
BENCHMARK(BM_Sha256OfOneGibibyteBesideOpenssl)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The copy engine beside the system's tools on one volume: a 2 GiB file, and 100,000 small files
// in 1,000 folders, beside `cp -a` (the better of two runs each, in both orders), and a move of
// that 100,000-file tree within the volume beside `mv` (one run each). Ours is the whole job as the
// transfer queue runs it: the scan for the total, then the copy. Each counter is their time over
// ours. The data is
// on the disk before anything is timed, and everything written is flushed between the runs.

constexpr qint64 bigSize = 2048 * mebibyte;
constexpr int smallFolders = 1000;
constexpr int smallFilesPerFolder = 100;

// A platform of this machine for the engine, installed for the benchmark's scope.
class MachinePlatform {
public:
    MachinePlatform()
        : platform_(platform::makeLinuxPlatform(platform::Bundle::main())),
          installation_(*platform_)
    {}

private:
    std::unique_ptr<platform::Platform> platform_;
    platform::ScopedPlatform installation_;
};

bool writeFile(const QString& path, qint64 size, std::uint64_t seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(qsizetype(std::min(size, mebibyte)), Qt::Uninitialized);
    std::uint64_t state = seed | 1;
    for (qint64 written = 0; written < size; written += block.size()) {
        if (size - written < block.size())
            block.resize(qsizetype(size - written));
        for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            memcpy(block.data() + i, &state, 8);
        }
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// Writes `folders` folders of `filesPerFolder` files each under `root` ("folder F/file N.txt"),
// each file by `write` with its path, its folder's number and its own.
bool makeTree(const QString& root, int folders, int filesPerFolder,
              const std::function<bool(const QString& path, int folder, int file)>& write)
{
    for (int folder = 0; folder < folders; ++folder) {
        const QString dir = root + QStringLiteral("/folder %1").arg(folder);
        if (!QDir().mkpath(dir))
            return false;
        for (int file = 0; file < filesPerFolder; ++file) {
            if (!write(dir + QStringLiteral("/file %1.txt").arg(file), folder, file))
                return false;
        }
    }
    return true;
}

bool makeSmallTree(const QString& root)
{
    return makeTree(root, smallFolders, smallFilesPerFolder,
                    [](const QString& path, int folder, int file) {
                        // 100 bytes to about 8 KB, as source files and notes are.
                        const int index = folder * smallFilesPerFolder + file;
                        const qint64 size = 100 + (qint64(index) * 7919) % 8000;
                        return writeFile(path, size, index + 1);
                    });
}

// Runs an outside tool with its output discarded; its time in seconds, or -1 when it failed.
double runTool(const QString& tool, const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, arguments);
    process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1;
}

double runOurs(const QString& source, const QString& destination, bool move)
{
    QElapsedTimer timer;
    timer.start();
    TransferControl control;
    const qint64 total = FileOps::bytesToCopy({source}, destination, move);
    const TransferOutcome outcome = FileOps::transfer({source}, destination, move, control);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(total);
    return outcome.error ? -1 : seconds;
}

// Their time over ours for copying `source` into a fresh folder: the better of two runs each,
// in both orders, everything written flushed and removed between the runs (untimed).
double copyBesideCp(benchmark::State& state, const QString& base, const QString& source,
                    double* oursOut)
{
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    const QString target = base + QStringLiteral("/copies");
    const auto once = [&](bool byCp) {
        QDir().mkpath(target);
        ::sync();
        const double seconds = byCp ? runTool(cp, {QStringLiteral("-a"), source, target})
                                    : runOurs(source, target, false);
        ::sync();
        FileTree::remove(target);
        ::sync();
        return seconds;
    };
    double theirs = once(true);
    double ours = once(false);
    const double oursAgain = once(false);
    const double theirsAgain = once(true);
    if (theirs <= 0 || ours <= 0 || theirsAgain <= 0 || oursAgain <= 0) {
        state.SkipWithError("a copy failed");
        return 0;
    }
    theirs = std::min(theirs, theirsAgain);
    ours = std::min(ours, oursAgain);
    *oursOut = ours;
    return theirs / ours;
}

void BM_CopyOfABigFileBesideCp(benchmark::State& state)
{
    MachinePlatform machine;
    QTemporaryDir folder;
    const QString big = folder.path() + QStringLiteral("/big.bin");
    if (!folder.isValid() || !writeFile(big, bigSize, 42)) {
        state.SkipWithError("needs about 5 GiB of temporary space");
        return;
    }
    ::sync();
    for (auto _ : state) {
        double ours = 0;
        state.counters["copy_big_vs_cp"] = copyBesideCp(state, folder.path(), big, &ours);
        state.counters["ours_big_s"] = ours;
        state.SetIterationTime(ours);
    }
}
// goal: BM_CopyOfABigFileBesideCp copy_big_vs_cp >= 1.2
BENCHMARK(BM_CopyOfABigFileBesideCp)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CopyAndMoveOfSmallFilesBesideCpAndMv(benchmark::State& state)
{
    MachinePlatform machine;
    QTemporaryDir folder;
    const QString tree = folder.path() + QStringLiteral("/Tree");
    if (!folder.isValid() || !makeSmallTree(tree)) {
        state.SkipWithError("needs about 2 GiB of temporary space");
        return;
    }
    ::sync();

    for (auto _ : state) {
        double oursSmall = 0;
        state.counters["copy_small_vs_cp"] = copyBesideCp(state, folder.path(), tree, &oursSmall);

        const QString mv = QStandardPaths::findExecutable(QStringLiteral("mv"));
        const QString away = folder.path() + QStringLiteral("/moved");
        QDir().mkpath(away);
        const double theirs = runTool(mv, {tree, away});
        // Back where it was, untimed.
        const bool back = ::rename(QFile::encodeName(away + QStringLiteral("/Tree")).constData(),
                                   QFile::encodeName(tree).constData()) == 0;
        const double ours = runOurs(tree, away, true);
        if (theirs <= 0 || ours <= 0 || !back) {
            state.SkipWithError("a move failed");
            return;
        }
        state.counters["move_vs_mv"] = theirs / ours;
        state.counters["ours_small_s"] = oursSmall;
        state.counters["ours_move_ms"] = ours * 1000;
        state.SetIterationTime(oursSmall + ours);
    }
}
// goal: BM_CopyAndMoveOfSmallFilesBesideCpAndMv copy_small_vs_cp >= 1.5
// goal: BM_CopyAndMoveOfSmallFilesBesideCpAndMv move_vs_mv >= 0.9
BENCHMARK(BM_CopyAndMoveOfSmallFilesBesideCpAndMv)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The archive browser beside bsdtar: listing and extracting a large tar.gz and a large zip of
// the same tree (20,000 small files of text-like data in 200 folders), made by bsdtar
// beforehand. Listing is ours from a cold index (the archive touched first, so its headers are
// read again) beside `bsdtar -tf` writing to the null device; extraction is ours
// into a fresh folder beside `bsdtar -xf`, the better of two runs each in both orders, written
// data flushed and removed between runs (untimed). Ours extracts from a cold index too (the
// headers are read once before the data pass), and extract_warm_* once the archive was listed,
// as it is after browsing it. Counters are bsdtar's time over ours.

constexpr int archiveFolders = 200;
constexpr int archiveFilesPerFolder = 100;

bool writeTextLike(const QString& path, qint64 size, std::uint64_t seed)
{
    static const char* const words[] = {"archive ", "folder ", "entry ", "explorer ", "data ",
                                        "header ",  "stream ", "block ", "name ",     "tree\n"};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    text.reserve(qsizetype(std::min(size, mebibyte)) + 16);
    std::uint64_t state = seed | 1;
    qint64 written = 0;
    while (written < size) {
        text.clear();
        while (text.size() < std::min<qint64>(mebibyte, size - written)) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            text += words[state % 10];
        }
        text.truncate(qsizetype(std::min<qint64>(text.size(), size - written)));
        if (file.write(text) != text.size())
            return false;
        written += text.size();
    }
    return true;
}

bool makeArchiveTree(const QString& root)
{
    return makeTree(root, archiveFolders, archiveFilesPerFolder,
                    [](const QString& path, int folder, int file) {
                        const int index = folder * archiveFilesPerFolder + file;
                        const qint64 size = 100 + (qint64(index) * 7919) % 8000;
                        return writeTextLike(path, size, index + 1);
                    });
}

// A new modification time, so that the next use reads the archive's headers again.
void touchArchive(const QString& archive, int generation)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + generation, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(archive).constData(), times, 0);
}

struct ArchiveFigures {
    double list = 0;
    double extract = 0;
    double extractWarm = 0;
    double oursListMs = 0;
    double oursExtractS = 0;
};

ArchiveFigures archiveBesideBsdtar(benchmark::State& state, const QString& base,
                                   const QString& archive)
{
    const QString bsdtar = QStringLiteral("/usr/bin/bsdtar");
    static int generation = 0;
    ArchiveFigures figures;

    double theirsList = runTool(bsdtar, {QStringLiteral("-tf"), archive});
    touchArchive(archive, ++generation);
    QElapsedTimer timer;
    timer.start();
    const bool listed = ArchiveBrowser::items({archive, QString()}, true).ok();
    double oursList = double(timer.nsecsElapsed()) / 1e9;
    theirsList = std::min(theirsList, runTool(bsdtar, {QStringLiteral("-tf"), archive}));
    touchArchive(archive, ++generation);
    timer.restart();
    const bool listedAgain = ArchiveBrowser::items({archive, QString()}, true).ok();
    oursList = std::min(oursList, double(timer.nsecsElapsed()) / 1e9);

    const QString target = base + QStringLiteral("/extracted");
    // mode: 0 bsdtar, 1 ours from a cold index, 2 ours after a listing.
    const auto once = [&](int mode) {
        QDir().mkpath(target);
        if (mode == 1)
            touchArchive(archive, ++generation);
        if (mode == 2)
            ArchiveBrowser::items({archive, QString()}, true);
        ::sync();
        QElapsedTimer clock;
        clock.start();
        double seconds = -1;
        if (mode == 0)
            seconds =
                runTool(bsdtar, {QStringLiteral("-xf"), archive, QStringLiteral("-C"), target});
        else if (ArchiveBrowser::extract({QString()}, archive, QString(), target).ok())
            seconds = double(clock.nsecsElapsed()) / 1e9;
        ::sync();
        FileTree::remove(target);
        ::sync();
        return seconds;
    };
    const double theirs = once(0);
    const double ours = once(1);
    const double warm = once(2);
    const double warmAgain = once(2);
    const double oursAgain = once(1);
    const double theirsAgain = once(0);
    if (!listed || !listedAgain || theirsList <= 0 || theirs <= 0 || ours <= 0 || warm <= 0 ||
        oursAgain <= 0 || warmAgain <= 0 || theirsAgain <= 0) {
        state.SkipWithError("a listing or an extraction failed");
        return figures;
    }
    const double theirsBest = std::min(theirs, theirsAgain);
    figures.list = theirsList / oursList;
    figures.extract = theirsBest / std::min(ours, oursAgain);
    figures.extractWarm = theirsBest / std::min(warm, warmAgain);
    figures.oursListMs = oursList * 1000;
    figures.oursExtractS = std::min(ours, oursAgain);
    return figures;
}

void BM_ArchivesBesideBsdtar(benchmark::State& state)
{
    MachinePlatform machine;
    QTemporaryDir folder;
    const QString tree = folder.path() + QStringLiteral("/Tree");
    const QString tarGz = folder.path() + QStringLiteral("/large.tar.gz");
    const QString zip = folder.path() + QStringLiteral("/large.zip");
    const QString bsdtar = QStringLiteral("/usr/bin/bsdtar");
    if (!folder.isValid() || !QFileInfo(bsdtar).isExecutable() || !makeArchiveTree(tree) ||
        runTool(bsdtar, {QStringLiteral("-czf"), tarGz, QStringLiteral("-C"), tree,
                         QStringLiteral(".")}) < 0 ||
        runTool(bsdtar, {QStringLiteral("--format"), QStringLiteral("zip"), QStringLiteral("-cf"),
                         zip, QStringLiteral("-C"), tree, QStringLiteral(".")}) < 0) {
        state.SkipWithError("needs bsdtar and about 600 MiB of temporary space");
        return;
    }
    FileTree::remove(tree);
    ::sync();

    for (auto _ : state) {
        const ArchiveFigures gz = archiveBesideBsdtar(state, folder.path(), tarGz);
        const ArchiveFigures zipped = archiveBesideBsdtar(state, folder.path(), zip);
        state.counters["list_vs_bsdtar"] = std::min(gz.list, zipped.list);
        state.counters["extract_vs_bsdtar"] = std::min(gz.extract, zipped.extract);
        state.counters["tgz_list_vs_bsdtar"] = gz.list;
        state.counters["tgz_extract_vs_bsdtar"] = gz.extract;
        state.counters["tgz_extract_warm_vs_bsdtar"] = gz.extractWarm;
        state.counters["zip_list_vs_bsdtar"] = zipped.list;
        state.counters["zip_extract_vs_bsdtar"] = zipped.extract;
        state.counters["zip_extract_warm_vs_bsdtar"] = zipped.extractWarm;
        state.counters["ours_tgz_list_ms"] = gz.oursListMs;
        state.counters["ours_zip_list_ms"] = zipped.oursListMs;
        state.SetIterationTime(gz.oursExtractS + zipped.oursExtractS);
    }
}
// goal: BM_ArchivesBesideBsdtar tgz_list_vs_bsdtar >= 1.0
// goal: BM_ArchivesBesideBsdtar tgz_extract_vs_bsdtar >= 1.0
// goal: BM_ArchivesBesideBsdtar tgz_extract_warm_vs_bsdtar >= 1.0
// goal: BM_ArchivesBesideBsdtar zip_list_vs_bsdtar >= 1.0
// goal: BM_ArchivesBesideBsdtar zip_extract_vs_bsdtar >= 1.0
// goal: BM_ArchivesBesideBsdtar zip_extract_warm_vs_bsdtar >= 1.0
BENCHMARK(BM_ArchivesBesideBsdtar)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Pane listings: a folder of 20,000 and one of 100,000 files listed into pane items and sorted as a pane shows
// them (by name, folders first) beside `ls -l` of the same folder, its output thrown away. The
// folder is listed once before anything is timed, so both runs find it in the caches; each side
// takes the better of two runs. listing_vs_ls is their time over ours (its goal
// for the 20,000 files);
// ours_listing_ms and ours_sorting_ms split our time.
namespace {

bool makeFlatFolder(const QString& folder, int paneFiles)
{
    static const char* const extensions[] = {".txt", ".png", ".pdf", ".md", ".cpp", ".jpg", ""};
    for (int index = 0; index < paneFiles; ++index) {
        const QString name = QStringLiteral("file %1%2")
                                 .arg(index)
                                 .arg(QLatin1String(extensions[index % std::size(extensions)]));
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (index % 3 == 0)
            file.write("some text");
    }
    return true;
}

void BM_ListingBesideLs(benchmark::State& state)
{
    const QString ls = QStandardPaths::findExecutable(QStringLiteral("ls"));
    QTemporaryDir base;
    const QString folder = base.path() + QStringLiteral("/Many");
    const int paneFiles = int(state.range(0));
    if (ls.isEmpty() || !QDir().mkpath(folder) || !makeFlatFolder(folder, paneFiles)) {
        state.SkipWithError("needs the ls tool and room for the files");
        return;
    }
    const auto runLs = [&] { return runTool(ls, {QStringLiteral("-l"), folder}); };
    struct Ours {
        double listing = -1;
        double sorting = -1;
        double total() const { return listing + sorting; }
    };
    const auto runOurs = [&] {
        Ours ours;
        QElapsedTimer timer;
        timer.start();
        const auto items = PaneState::contents(folder, false);
        ours.listing = double(timer.nsecsElapsed()) / 1e9;
        if (!items || items.value().size() != paneFiles)
            return Ours{};
        timer.restart();
        const QList<FileItem> rows =
            RowOrder::sorted(items.value(), {SortDescriptor{}}, /*foldersFirst=*/true);
        ours.sorting = double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(rows.size());
        return ours;
    };
    runLs(); // into the caches, untimed

    for (auto _ : state) {
        const double theirs = std::min(runLs(), runLs());
        const Ours first = runOurs();
        const Ours second = runOurs();
        const Ours ours = first.total() <= second.total() ? first : second;
        if (theirs <= 0 || first.listing < 0 || second.listing < 0) {
            state.SkipWithError("a listing failed");
            return;
        }
        state.SetIterationTime(ours.total());
        state.counters["listing_vs_ls"] = theirs / ours.total();
        state.counters["ours_listing_ms"] = ours.listing * 1000;
        state.counters["ours_sorting_ms"] = ours.sorting * 1000;
        state.counters["ls_ms"] = theirs * 1000;
    }
}
// goal: BM_ListingBesideLs/20000 listing_vs_ls >= 1.0
BENCHMARK(BM_ListingBesideLs)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Folder sizes: a tree of 100,000 small files in 1,000 folders measured by FolderSizer beside
// `du -sb` of the same tree, its output thrown away. Both walk it once untimed first, so both
// find it in the caches; each side takes the better of two runs. sizes_vs_du is du's time over
// ours.

namespace {

constexpr int sizedFolders = 1000;
constexpr int sizedFilesPerFolder = 100;

bool makeSizedTree(const QString& root)
{
    const QByteArray contents(300, 's');
    return makeTree(root, sizedFolders, sizedFilesPerFolder,
                    [&contents](const QString& path, int folder, int file) {
                        QFile out(path);
                        return out.open(QIODevice::WriteOnly) &&
                               out.write(
                                   contents.left(1 + (folder * 31 + file) % contents.size())) >= 0;
                    });
}

void BM_FolderSizesBesideDu(benchmark::State& state)
{
    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));
    QTemporaryDir base;
    const QString root = base.path() + QStringLiteral("/tree");
    if (du.isEmpty() || !makeSizedTree(root)) {
        state.SkipWithError("needs the du tool and room for 100,000 files");
        return;
    }
    const auto runDu = [&] { return runTool(du, {QStringLiteral("-sb"), root}); };
    const auto runOurs = [&] {
        QElapsedTimer timer;
        timer.start();
        const std::optional<qint64> size = FolderSizer::compute(root, CancelFlag());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(size);
        return size && *size > 0 ? seconds : -1;
    };
    runDu();
    runOurs();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        theirs = std::min(runDu(), runDu());
        ours = std::min(runOurs(), runOurs());
        if (ours <= 0) {
            state.SkipWithError("the tree could not be measured");
            return;
        }
        state.SetIterationTime(ours);
    }
    state.counters["sizes_vs_du"] = theirs / ours;
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["du_ms"] = theirs * 1e3;
}
// goal: BM_FolderSizesBesideDu sizes_vs_du >= 0.8
BENCHMARK(BM_FolderSizesBesideDu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Folder comparison: two trees of 100,000 files in 1,000 folders (100 bytes to 8 KB each), the
// second a copy of the first with its dates kept, 1,000 files rewritten at the same size and a
// new date, 100 removed and 100 added. Ours compares them by dates beside `rsync -rn --delete -i`
// (a dry run that walks both trees and lists what it would change), and by contents beside
// `diff -rq`, which reads every pair of files of equal size as our digests do. Both sides walk
// the trees once untimed first, so everything is in the caches; each side takes the better of
// two runs. compare_vs_rsync and compare_hash_vs_diff are their time over ours. Without rsync only the second is measured.
namespace {

constexpr int comparedFolders = 1000;
constexpr int comparedFilesPerFolder = 100;

bool makeComparedTrees(const QString& left, const QString& right)
{
    const bool made = makeTree(left, comparedFolders, comparedFilesPerFolder,
                               [](const QString& path, int folder, int file) {
                                   const int index = folder * comparedFilesPerFolder + file;
                                   const qint64 size = 100 + (qint64(index) * 7919) % 8000;
                                   return writeFile(path, size, index + 1);
                               });
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    if (!made || cp.isEmpty() ||
        runTool(cp, {QStringLiteral("-a"), left + QStringLiteral("/."), right}) < 0)
        return false;
    const auto file = [&right](int folder, int file) {
        return right + QStringLiteral("/folder %1/file %2.txt").arg(folder).arg(file);
    };
    for (int folder = 0; folder < comparedFolders; ++folder) {
        // The same size, other bytes, a newer date.
        const qint64 size = 100 + (qint64(folder * comparedFilesPerFolder + 7) * 7919) % 8000;
        if (!writeFile(file(folder, 7), size, 0xabcdef + folder))
            return false;
        if (folder % 10 == 0 &&
            (!QFile::remove(file(folder, 50)) || !writeFile(file(folder, 1000), 300, folder + 5)))
            return false;
    }
    return true;
}

// Runs a comparing tool with its output discarded: its time in seconds, or -1 when it failed
// (a status of 1 only says that the trees differ).
double runComparingTool(const QString& tool, const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, arguments);
    process.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const bool ok = process.exitStatus() == QProcess::NormalExit &&
                    (process.exitCode() == 0 || process.exitCode() == 1);
    return ok ? seconds : -1;
}

void BM_CompareBesideRsyncAndDiff(benchmark::State& state)
{
    const QString rsync = QStandardPaths::findExecutable(QStringLiteral("rsync"));
    const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
    QTemporaryDir base;
    const QString left = base.path() + QStringLiteral("/Left");
    const QString right = base.path() + QStringLiteral("/Right");
    if (diff.isEmpty() || !makeComparedTrees(left, right)) {
        state.SkipWithError("needs the diff and cp tools and room for 200,000 files");
        return;
    }
    const auto runOurs = [&](bool useHash) {
        QElapsedTimer timer;
        timer.start();
        const CancelFlag flag;
        const auto scan = FolderMirror::scan(left, right, {useHash, false}, flag);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // 99,900 shared files, 100 on each side only.
        return scan && scan.value().entries.size() == 100'100 ? seconds : -1;
    };
    const auto runRsync = [&] {
        return runComparingTool(rsync, {QStringLiteral("-rn"), QStringLiteral("--delete"),
                                        QStringLiteral("-i"), left + QLatin1Char('/'),
                                        right + QLatin1Char('/')});
    };
    const auto runDiff = [&] {
        return runComparingTool(diff, {QStringLiteral("-rq"), left, right});
    };
    runDiff(); // into the caches, untimed
    runOurs(true);

    for (auto _ : state) {
        double total = 0;
        if (!rsync.isEmpty()) {
            const double theirs = std::min(runRsync(), runRsync());
            const double first = runOurs(false);
            const double second = runOurs(false);
            if (theirs <= 0 || first <= 0 || second <= 0) {
                state.SkipWithError("a comparison by dates failed");
                return;
            }
            const double ours = std::min(first, second);
            total += ours;
            state.counters["compare_vs_rsync"] = theirs / ours;
            state.counters["ours_ms"] = ours * 1e3;
            state.counters["rsync_ms"] = theirs * 1e3;
        } else {
            state.SetLabel("rsync missing: compare_vs_rsync not measured");
        }
        const double theirs = std::min(runDiff(), runDiff());
        const double first = runOurs(true);
        const double second = runOurs(true);
        if (theirs <= 0 || first <= 0 || second <= 0) {
            state.SkipWithError("a comparison by contents failed");
            return;
        }
        const double ours = std::min(first, second);
        total += ours;
        state.counters["compare_hash_vs_diff"] = theirs / ours;
        state.counters["ours_hash_ms"] = ours * 1e3;
        state.counters["diff_ms"] = theirs * 1e3;
        state.SetIterationTime(total);
    }
}
// goal: BM_CompareBesideRsyncAndDiff compare_vs_rsync >= 1.5
// goal: BM_CompareBesideRsyncAndDiff compare_hash_vs_diff >= 1.2
BENCHMARK(BM_CompareBesideRsyncAndDiff)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Outside tools (Compress's zip and bsdtar) started by the platform's runner, which gives every
// argument as its bytes (posix_spawn, the output read apart), beside QProcess: 200 runs of
// `printf` with a capture each. starts_vs_qprocess is QProcess's time over ours.
void BM_ToolStartsBesideQProcess(benchmark::State& state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("printf"));
    if (tool.isEmpty()) {
        state.SkipWithError("needs the printf tool");
        return;
    }
    constexpr int runs = 200;
    const QStringList arguments{QStringLiteral("%s"), QStringLiteral("name.txt")};
    const auto ours = [&] {
        platform::ProcessCommandRunner runner;
        QElapsedTimer timer;
        timer.start();
        for (int run = 0; run < runs; ++run) {
            const platform::CommandResult result =
                runner.run(tool, arguments, true, std::chrono::seconds(30));
            if (result.exitCode != 0 || result.standardOutput != "name.txt")
                return -1.0;
        }
        return double(timer.nsecsElapsed()) / 1e9;
    };
    const auto theirs = [&] {
        QElapsedTimer timer;
        timer.start();
        for (int run = 0; run < runs; ++run) {
            QProcess process;
            process.start(tool, arguments);
            if (!process.waitForFinished(30000) || process.readAllStandardOutput() != "name.txt")
                return -1.0;
        }
        return double(timer.nsecsElapsed()) / 1e9;
    };
    for (auto _ : state) {
        const double qprocess = std::min(theirs(), theirs());
        const double runner = std::min(ours(), ours());
        if (qprocess <= 0 || runner <= 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(runner);
        state.counters["starts_vs_qprocess"] = qprocess / runner;
        state.counters["ours_start_ms"] = runner * 1000 / runs;
    }
}
BENCHMARK(BM_ToolStartsBesideQProcess)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
