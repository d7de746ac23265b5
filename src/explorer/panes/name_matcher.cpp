/*
 * Compares names with typed patterns: make() picks a plain substring test or, when "*" or "?"
 * occurs, a whole-name wildcard match over folded texts. The wildcard pattern is folded once, when
 * the matcher is made, and each name as it is tested.
 */
#include "explorer/panes/name_matcher.h"

namespace NameMatcher {

QString folded(QStringView text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toString().toLower();
    // "é" splits into "e" and a combining accent, which the loop drops.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        bare.append(c);
    }
    return bare.toCaseFolded();
}

bool matchesWildcard(QStringView pattern, QStringView name)
{
    // Greedy with one point of return: the last "*" seen and where its run ended in the name.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            // The last "*" takes one more character and matching starts again behind it. For
            // "a*bc" and "abbc", the "c" fails at the second "b"; p returns to 2 with n at 2, and
            // "bc" then fits.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

Matcher make(const QString& pattern)
{
    if (pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'))) {
        return [foldedPattern = folded(pattern)](const QString& name) {
            return matchesWildcard(foldedPattern, folded(name));
        };
    }
    return [pattern](const QString& name) { return name.contains(pattern, Qt::CaseInsensitive); };
}

} // namespace NameMatcher
