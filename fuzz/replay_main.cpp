// Runs a fuzz target over files without libFuzzer, for the normal build's tests: every file
// named, and every file in each folder named (in name order), is given to the target once. A
// target that stops on an input stops the run, which names the input first. As with libFuzzer,
// `-rss_limit_mb=N` ends the run as soon as the program holds more than N MB, naming the input
// being run, and `-timeout=N` as soon as one input has run for more than N seconds.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Megabytes the program holds now, from /proc/self/statm.
long residentMegabytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long pages = 0;
    long resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024 : 0;
}

// Looks at the memory the program holds, and how long the input has run, every 20 ms while it
// runs, and ends it past either limit.
class MemoryWatch final {
public:
    MemoryWatch(long limit, long seconds) : limit_(limit), seconds_(seconds)
    {
        if (limit_ > 0 || seconds_ > 0)
            thread_ = std::thread([this] { watch(); });
    }
    ~MemoryWatch()
    {
        {
            std::lock_guard guard(lock_);
            ending_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

    void running(const QString& path)
    {
        std::lock_guard guard(lock_);
        input_ = QFile::encodeName(path);
        began_ = std::chrono::steady_clock::now();
    }

private:
    void watch()
    {
        std::unique_lock guard(lock_);
        while (!wake_.wait_for(guard, std::chrono::milliseconds(20), [this] { return ending_; })) {
            const long held = limit_ > 0 ? residentMegabytes() : 0;
            if (held > limit_ && limit_ > 0) {
                std::fprintf(stderr, "%s: the program holds %ld MB, more than the limit of %ld MB\n",
                             input_.constData(), held, limit_);
                std::_Exit(1);
            }
            const auto ran = std::chrono::steady_clock::now() - began_;
            if (seconds_ > 0 && !input_.isEmpty() && ran > std::chrono::seconds(seconds_)) {
                std::fprintf(stderr, "%s: the input has run for more than the limit of %ld s\n",
                             input_.constData(), seconds_);
                std::_Exit(1);
            }
        }
    }

    long limit_;
    long seconds_;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
    std::mutex lock_;
    std::condition_variable wake_;
    bool ending_ = false;
    QByteArray input_;
    std::thread thread_;
};

bool replay(const QString& path, MemoryWatch& watch)
{
    watch.running(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path));
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int inputs = 0;
    long limit = 0;
    long seconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-rss_limit_mb=", 14) == 0)
            limit = std::atol(argv[i] + 14);
        else if (std::strncmp(argv[i], "-timeout=", 9) == 0)
            seconds = std::atol(argv[i] + 9);
    }
    MemoryWatch watch(limit, seconds);
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        const QString named = QFile::decodeName(argv[i]);
        QStringList paths;
        if (QFileInfo(named).isDir()) {
            for (const QString& name : QDir(named).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                paths.append(QDir(named).filePath(name));
        } else {
            paths.append(named);
        }
        for (const QString& path : paths) {
            if (!replay(path, watch))
                return 1;
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
