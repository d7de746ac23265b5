/*
 * Matches names by reducing both sides to one folded form and looking for a substring.
 */
#include "platform/file_search.h"

namespace platform {

QString FileSearch::folded(const QString& text)
{
    // Decomposition splits "é" into "e" and a combining accent, which the loop drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    }
    return folded.toCaseFolded();
}

bool FileSearch::nameHolds(const QString& name, const QString& text)
{
    return folded(name).contains(folded(text));
}

} // namespace platform
