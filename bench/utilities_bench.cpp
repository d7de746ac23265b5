// The updater's digest of a downloaded package beside the system's digest tool: one run of each
// over the same 200 MB file, made in a temporary folder (and so in the page cache) and removed
// afterwards. The updater hashes through the descriptor the package was written to, as here.
// sha256_vs_openssl is our throughput over the tool's.
#include "core/file_digest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 packageSize = 200 * 1000 * 1000;

// A package-sized file of incompressible bytes, on the disk before anything is timed; its
// descriptor stays open for reading, or -1.
int writePackage(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    for (qint64 written = 0; written < packageSize;) {
        for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            std::memcpy(block.data() + i, &state, 8);
        }
        const size_t size = size_t(std::min<qint64>(block.size(), packageSize - written));
        if (::write(descriptor, block.constData(), size) != ssize_t(size)) {
            ::close(descriptor);
            return -1;
        }
        written += qint64(size);
    }
    if (::fsync(descriptor) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void BM_PackageDigestBesideOpenssl(benchmark::State& state)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/Tavelin-9.9.deb");
    const int descriptor = openssl.isEmpty() ? -1 : writePackage(file);
    if (descriptor < 0) {
        state.SkipWithError("needs the openssl tool and 200 MB of temporary space");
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
            QString::fromLatin1(tool.readAllStandardOutput()).section(u' ', 0, 0);

        timer.restart();
        const FileDigest::Result digest =
            FileDigest::ofDescriptor(FileDigest::Algorithm::sha256, descriptor);
        ours = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(ours);

        if (!digest || digest.hex != expected) {
            state.SkipWithError("the digests differ");
            break;
        }
    }
    ::close(descriptor);
    const double megabytes = double(packageSize) / 1e6;
    state.counters["sha256_vs_openssl"] = theirs / ours;
    state.counters["ours_MB_per_s"] = megabytes / ours;
    state.counters["openssl_MB_per_s"] = megabytes / theirs;
    state.SetBytesProcessed(packageSize);
}
// goal: BM_PackageDigestBesideOpenssl sha256_vs_openssl >= 0.95
BENCHMARK(BM_PackageDigestBesideOpenssl)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
