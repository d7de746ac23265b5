/*
 * Both functions step through Qt's grapheme boundaries, as UTF-16 offsets.
 */
#include "core/graphemes.h"

#include <QTextBoundaryFinder>

int graphemeCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 past the end: "ab" gives 1, 2, -1, so two.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString graphemeLeft(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}
