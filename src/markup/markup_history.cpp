/*
 * Keeps whole-state snapshots in two lists with the newest last. Undo and redo each take the last
 * entry of one list and append the caller's current state to the other, and every change ends in a
 * trim. Held bytes are recounted from both lists, not tracked as a running total.
 */
#include "markup/markup_history.h"

#include <QSet>

namespace {

void countPicture(const QImage& picture, QSet<qint64>& seen, qint64& bytes)
{
    if (picture.isNull())
        return;
    // Implicitly shared copies of a QImage have the same cache key and count once; equal pixels in
    // separately made images count twice.
    if (!seen.contains(picture.cacheKey())) {
        seen.insert(picture.cacheKey());
        bytes += picture.sizeInBytes();
    }
}

void countSnapshots(const QList<MarkupSnapshot>& snapshots, QSet<qint64>& seen, qint64& bytes)
{
    for (const MarkupSnapshot& snapshot : snapshots) {
        countPicture(snapshot.picture, seen, bytes);
        for (const Annotation& annotation : snapshot.annotations)
            countPicture(annotation.image, seen, bytes);
    }
}

} // namespace

MarkupHistory::MarkupHistory(qint64 budget) : m_budget(budget) {}

void MarkupHistory::checkpoint(const MarkupSnapshot& current)
{
    m_undo.append(current);
    m_redo.clear();
    trim();
}

std::optional<MarkupSnapshot> MarkupHistory::undo(const MarkupSnapshot& current)
{
    if (m_undo.isEmpty())
        return std::nullopt;
    MarkupSnapshot back = m_undo.takeLast();
    m_redo.append(current);
    trim();
    return back;
}

std::optional<MarkupSnapshot> MarkupHistory::redo(const MarkupSnapshot& current)
{
    if (m_redo.isEmpty())
        return std::nullopt;
    MarkupSnapshot forward = m_redo.takeLast();
    m_undo.append(current);
    trim();
    return forward;
}

qint64 MarkupHistory::heldBytes() const
{
    QSet<qint64> seen;
    qint64 bytes = 0;
    countSnapshots(m_undo, seen, bytes);
    countSnapshots(m_redo, seen, bytes);
    return bytes;
}

void MarkupHistory::trim()
{
    // Only undo steps are dropped, oldest first, even when redo steps fill the limit.
    while (m_undo.size() + m_redo.size() > maxSteps && !m_undo.isEmpty())
        m_undo.removeFirst();
    // One undo step survives even if it alone exceeds the budget.
    while (m_undo.size() > 1 && heldBytes() > m_budget)
        m_undo.removeFirst();
}
