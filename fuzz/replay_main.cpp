// Runs a fuzz target over files without libFuzzer, for the normal build's tests: every file
// named, and every file in each folder named (in name order), is given to the target once. A
// target that stops on an input stops the run, which names the input first.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const QString& path)
{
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
    for (int i = 1; i < argc; ++i) {
        const QString named = QFile::decodeName(argv[i]);
        QStringList paths;
        if (QFileInfo(named).isDir()) {
            for (const QString& name : QDir(named).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                paths.append(QDir(named).filePath(name));
        } else {
            paths.append(named);
        }
        for (const QString& path : paths) {
            if (!replay(path))
                return 1;
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
