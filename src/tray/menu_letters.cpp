#include "tray/menu_letters.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace MenuLetters {

namespace {

const QString menuBarAttribute = QStringLiteral("AXMenuBar");
const QString childrenAttribute = QStringLiteral("AXChildren");

bool isLetterOrDigit(const QString& candidate)
{
    if (candidate.isEmpty())
        return false;
    const char32_t first = candidate.at(0).isHighSurrogate() && candidate.size() > 1
                               ? QChar::surrogateToUcs4(candidate.at(0), candidate.at(1))
                               : char32_t(candidate.at(0).unicode());
    return QChar::isLetter(first) || QChar::category(first) == QChar::Number_DecimalDigit;
}

// The text's characters as the reader sees them (whole clusters).
QStringList clusters(const QString& text)
{
    QStringList parts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        parts << text.mid(start, end - start);
        start = end;
    }
    return parts;
}

template <typename T>
std::optional<T> attribute(platform::Accessibility& accessibility,
                           const platform::AXElement& element, const QString& name)
{
    const platform::AXValueResult result = accessibility.copyAttributeValue(element, name);
    if (!result.ok() || !result.value.canConvert<T>())
        return std::nullopt;
    return result.value.value<T>();
}

} // namespace

QString fold(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Canonical decomposition (compatibility forms and syllables stay whole), without the
    // combining marks, recomposed; then case-folded, in capitals, and its first cluster.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            folded += character;
    }
    folded = folded.normalized(QString::NormalizationForm_C).toCaseFolded().toUpper();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, folded);
    const qsizetype end = finder.toNextBoundary();
    const QString first = end > 0 ? folded.left(end) : folded;
    return first.isEmpty() ? text : first;
}

QStringList assign(const QStringList& titles)
{
    QStringList letters(titles.size());
    QSet<QString> used;
    const auto letter = [&](qsizetype index) {
        for (const QString& character : clusters(titles[index])) {
            const QString candidate = fold(character);
            if (isLetterOrDigit(candidate) && !used.contains(candidate)) {
                used.insert(candidate);
                letters[index] = candidate;
                return;
            }
        }
    };
    for (qsizetype i = 1; i < titles.size(); ++i)
        letter(i);
    if (!titles.isEmpty())
        letter(0);
    return letters;
}

QList<MenuKeyItem> read(platform::Accessibility& accessibility, qint64 pid)
{
    platform::AXElement application = platform::Accessibility::createApplication(pid);
    platform::Accessibility::setMessagingTimeout(application, messagingTimeout);
    const std::optional<platform::AXElement> bar =
        attribute<platform::AXElement>(accessibility, application, menuBarAttribute);
    if (!bar)
        return {};
    QList<platform::AXElement> titles =
        attribute<QList<platform::AXElement>>(accessibility, *bar, childrenAttribute)
            .value_or(QList<platform::AXElement>());
    if (titles.size() < 2)
        return {};
    titles.removeFirst();
    QStringList texts;
    texts.reserve(titles.size());
    for (const platform::AXElement& title : std::as_const(titles))
        texts << attribute<QString>(accessibility, title, QStringLiteral("AXTitle")).value_or(QString());
    const QStringList letters = assign(texts);
    QList<MenuKeyItem> items;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (letters[i].isEmpty())
            continue;
        const auto position =
            attribute<QPointF>(accessibility, titles[i], QStringLiteral("AXPosition"));
        const auto size = attribute<QSizeF>(accessibility, titles[i], QStringLiteral("AXSize"));
        if (position && size)
            items.append({titles[i], letters[i], QRectF(*position, *size)});
    }
    return items;
}

QRectF strip(const QRectF& screen, const QRectF& firstTitle)
{
    return QRectF(screen.left(), firstTitle.bottom(), screen.width(), stripHeight);
}

QList<Badge> badges(const QList<MenuKeyItem>& items, double stripLeft)
{
    QList<Badge> made;
    made.reserve(items.size());
    for (const MenuKeyItem& item : items)
        made.append({item.key, item.frame.center().x() - stripLeft});
    return made;
}

const MenuKeyItem* find(const QList<MenuKeyItem>& items, const QString& typed)
{
    const QString key = fold(typed);
    for (const MenuKeyItem& item : items) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

} // namespace MenuLetters
