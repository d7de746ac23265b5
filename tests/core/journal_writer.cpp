// Appends numbered lines to a journal, as one of several processes sharing it:
//   journal_writer <journal path> <size limit> <writer name> <line count> <line length>
// Each line is "<writer>-<number> " padded with 'x' to the line length.
#include "core/journal.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    const Journal journal(QString::fromLocal8Bit(argv[1]), std::atoll(argv[2]));
    const QByteArray writer(argv[3]);
    const int count = std::atoi(argv[4]);
    const int length = std::atoi(argv[5]);
    for (int i = 0; i < count; ++i) {
        QByteArray line = writer + '-' + QByteArray::number(i) + ' ';
        line += QByteArray(std::max<qsizetype>(0, length - line.size() - 1), 'x');
        line += '\n';
        journal.append(line);
    }
    return 0;
}
