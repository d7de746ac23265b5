#pragma once

#include "markup/annotation.h"

#include <QImage>
#include <QList>

#include <optional>

// One state of a markup editor: the picture and the annotations on it. Both are implicitly
// shared, so a snapshot costs a few pointers until the editor replaces the picture.
struct MarkupSnapshot {
    QImage picture;
    QList<Annotation> annotations;
};

// The undo and redo stacks of one markup editor, oldest first. At most `maxSteps` snapshots
// are kept in the two together, and the pictures they hold (each distinct picture counted
// once, pasted pictures included) stay within a byte budget: beyond it the oldest undo steps
// are dropped, always keeping the newest one.
class MarkupHistory final {
public:
    static constexpr qsizetype maxSteps = 50;
    static constexpr qint64 defaultBudget = qint64(512) * 1024 * 1024;

    explicit MarkupHistory(qint64 budget = defaultBudget);

    // Records `current` as the newest undo step and forgets every redo step.
    void checkpoint(const MarkupSnapshot& current);
    // The state to go back to, with `current` kept for redo; nothing when there is none.
    std::optional<MarkupSnapshot> undo(const MarkupSnapshot& current);
    // The state to go forward to, with `current` kept for undo; nothing when there is none.
    std::optional<MarkupSnapshot> redo(const MarkupSnapshot& current);

    qsizetype undoCount() const { return m_undo.size(); }
    qsizetype redoCount() const { return m_redo.size(); }
    const QList<MarkupSnapshot>& undoSteps() const { return m_undo; }
    const QList<MarkupSnapshot>& redoSteps() const { return m_redo; }
    qint64 budget() const { return m_budget; }
    // The bytes of the distinct pictures the two stacks hold.
    qint64 heldBytes() const;

private:
    void trim();

    QList<MarkupSnapshot> m_undo;
    QList<MarkupSnapshot> m_redo;
    qint64 m_budget;
};
