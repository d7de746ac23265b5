// The explorer's file hashing beside the system's digest tool: one run of each over the same
// 1 GiB file, made in a temporary folder (and so in the page cache) and removed afterwards.
// sha256_vs_openssl is our throughput over the tool's; the goal is at least 0.95.
#include "explorer/panes/file_hasher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdint>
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
BENCHMARK(BM_Sha256OfOneGibibyteBesideOpenssl)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
