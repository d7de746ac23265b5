/*
 * Turns the platform's input sources into a cached list and selection, and derives the button's
 * label and the menu's rows from them. Only reload() writes the two cached members and emits the
 * signals; the constructor, the delayed readings, menuItems() and choose() all go through it.
 * labels() groups sources by code() and asks nameTag() for a second line where a code is shared.
 * The installed instance is a plain pointer that owns nothing.
 */
#include "tray/keyboard_languages.h"

#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/bar_prefs.h"
#include "tray/system_panes.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// Returned by reference, so install() and the destructor can assign through it.
KeyboardLanguages*& installedKeyboardLanguages()
{
    static KeyboardLanguages* installed = nullptr;
    return installed;
}

// The country code of a keyboard by the last component of its identifier.
const QHash<QString, QString>& keyboardCountries()
{
    // Keys match exactly, case included. Several keyboards may share a country ("US" and "ABC"
    // both give "US"), which is when labels need a variant.
    static const QHash<QString, QString> countries{
        {"British", "GB"},
        {"British-PC", "GB"},
        {"US", "US"},
        {"ABC", "US"},
        {"USInternational-PC", "US"},
        {"USExtended", "US"},
        {"Australian", "AU"},
        {"Canadian", "CA"},
        {"Irish", "IE"},
        {"French", "FR"},
        {"French-PC", "FR"},
        {"French-numerical", "FR"},
        {"Canadian-CSA", "CA"},
        {"Belgian", "BE"},
        {"German", "DE"},
        {"SwissGerman", "CH"},
        {"Austrian", "AT"},
        {"Spanish", "ES"},
        {"Spanish-ISO", "ES"},
        {"Italian", "IT"},
        {"Italian-Pro", "IT"},
        {"Portuguese", "PT"},
        {"Brazilian", "BR"},
        {"SwissFrench", "CH"},
        {"Brazilian-ABNT2", "BR"},
        {"Brazilian-Pro", "BR"},
        {"Dutch", "NL"},
        {"Russian", "RU"},
        {"Swedish-Pro", "SE"},
        {"Norwegian", "NO"},
        {"Danish", "DK"},
        {"Finnish", "FI"},
        {"Greek", "GR"},
        {"Turkish", "TR"},
        {"Polish", "PL"},
        {"PolishPro", "PL"},
    };
    return countries;
}

// The words of a name: runs of letters and digits, upper-cased.
QStringList nameWords(const QString& name)
{
    QStringList words;
    QString word;
    for (const QChar c : name) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word.toUpper());
            word.clear();
        }
    }
    // The last word has no separator after it, so the loop leaves it to be added here.
    if (!word.isEmpty())
        words.append(word.toUpper());
    return words;
}

// The first word of the source's name that no other member of its group has, cut to four
// characters; none when there is no such word.
std::optional<QString> nameTag(const KeyboardLanguages::Source& source,
                               const QList<KeyboardLanguages::Source>& group)
{
    // Whole words are compared before the cut. With "French" and "French - Numerical" in a group,
    // the first has no word of its own and gets none; the second gets "NUME".
    QSet<QString> others;
    for (const KeyboardLanguages::Source& other : group)
        if (other.id != source.id)
            for (const QString& word : nameWords(other.name))
                others.insert(word);
    for (const QString& word : nameWords(source.name))
        if (!others.contains(word))
            return word.left(4);
    return std::nullopt;
}

} // namespace

KeyboardLanguages::KeyboardLanguages(platform::KeyboardLayouts& layouts,
                                     platform::Scheduler& scheduler)
    : layouts_(layouts), scheduler_(scheduler)
{
    reload();
    // Connected after the first reading, so a change reported later always meets filled members.
    connect(&layouts_, &platform::KeyboardLayouts::inputSourcesChanged, this,
            &KeyboardLanguages::changed);
}

KeyboardLanguages::~KeyboardLanguages()
{
    // An instance that has been replaced must leave its successor installed.
    if (installedKeyboardLanguages() == this)
        installedKeyboardLanguages() = nullptr;
}

KeyboardLanguages& KeyboardLanguages::shared()
{
    Q_ASSERT(installedKeyboardLanguages());
    return *installedKeyboardLanguages();
}

void KeyboardLanguages::install(KeyboardLanguages* instance)
{
    installedKeyboardLanguages() = instance;
}

KeyboardLanguages* KeyboardLanguages::installed()
{
    return installedKeyboardLanguages();
}

void KeyboardLanguages::changed()
{
    // Each change plans its own readings and cancels none from earlier changes. Overlaps cost only
    // extra reads, because reload() emits on differences alone.
    for (const platform::Duration delay : settleDelays)
        scheduler_.after(delay, [self = QPointer<KeyboardLanguages>(this)] {
            // The object may be destroyed before the delay ends; the QPointer is null by then.
            if (self)
                self->reload();
        });
}

void KeyboardLanguages::reload()
{
    QList<Source> sources;
    for (Source source : layouts_.enabledSources()) {
        // The identifier keys the labels and the selection, so a source without one is dropped. An
        // empty name falls back to the identifier.
        if (source.id.isEmpty())
            continue;
        if (source.name.isEmpty())
            source.name = source.id;
        sources.append(source);
    }
    // The order counts in this comparison, so a mere reordering is published too. When
    // sourcesChanged fires, current_ still holds the previous selection.
    if (sources != sources_) {
        sources_ = sources;
        emit sourcesChanged();
    }
    // Gets the same treatment as the list entries, so that label() can find the selected source
    // among them by equality.
    std::optional<Source> current = layouts_.selectedSource();
    if (current && current->id.isEmpty())
        current.reset();
    if (current && current->name.isEmpty())
        current->name = current->id;
    if (current != current_) {
        current_ = current;
        emit currentChanged();
    }
}

std::optional<KeyboardLanguages::Label> KeyboardLanguages::label() const
{
    if (!current_)
        return std::nullopt;
    // Works on a copy: a selected source outside the enabled list still gets a label set against
    // the others, while sources_ stays as read.
    QList<Source> all = sources_;
    if (!all.contains(*current_))
        all.append(*current_);
    const QHash<QString, Label> byId = labels(all);
    const auto found = byId.constFind(current_->id);
    if (found == byId.constEnd())
        return std::nullopt;
    return *found;
}

bool KeyboardLanguages::showsButton() const
{
    return sources_.size() >= 2 && current_ && label();
}

QList<KeyboardLanguages::MenuItem> KeyboardLanguages::menuItems()
{
    // Rows must not lag behind a change whose delayed readings are still to come. The signals may
    // therefore fire before this returns.
    reload();
    QList<MenuItem> items;
    for (const Source& source : sources_)
        items.append({source.name, source.id, current_ && current_->id == source.id});
    return items;
}

bool KeyboardLanguages::choose(const QString& id)
{
    if (!layouts_.selectSource(id)) {
        qInfo("Keyboard: the input source %s is no longer enabled", qUtf8Printable(id));
        reload();
        return false;
    }
    // Brings current_ up to date without waiting for the platform's change signal.
    reload();
    return true;
}

void KeyboardLanguages::openSettings()
{
    SystemPanes::open(QStringLiteral("com.apple.Keyboard-Settings.extension"));
}

namespace {

// The language code of a language identifier ("en-US", "zh_Hans", "ja"): its first subtag when
// that is made of two to eight letters, whether or not the locale data knows the language;
// empty otherwise.
QString languageCode(const QString& identifier)
{
    // Cuts at the first separator: "zh_Hans" gives "zh". An identifier without one is taken whole.
    const QString first = identifier.section(QRegularExpression(QStringLiteral("[-_@.]")), 0, 0);
    if (first.size() < 2 || first.size() > 8)
        return {};
    // Only ASCII letters pass, so a first part with a digit or an accented letter gives no code.
    for (const QChar c : first)
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return {};
    return first.toLower();
}

} // namespace

QString KeyboardLanguages::code(const Source& source)
{
    // "com.apple.keylayout.French-PC" gives "French-PC", hence "FR"; an identifier without a dot
    // is looked up whole.
    const QString last = source.id.section(QLatin1Char('.'), -1);
    const auto country = keyboardCountries().constFind(last);
    if (country != keyboardCountries().constEnd())
        return *country;
    // Three-letter languages are cut as well: "yue" becomes "YU".
    if (const QString language = languageCode(source.language); !language.isEmpty())
        return language.left(2).toUpper();
    // Skips anything but letters. A name with fewer than two gives a shorter code, or an empty
    // one.
    QString letters;
    for (const QChar c : source.name) {
        if (c.isLetter())
            letters += c;
        if (letters.size() == 2)
            break;
    }
    return letters.toUpper();
}

QHash<QString, KeyboardLanguages::Label> KeyboardLanguages::labels(const QList<Source>& sources)
{
    // The groups must be complete before any label is made, since a variant depends on every
    // source with the same code. "U.S." and "ABC", both "US", get the variants "U" and "ABC"; a
    // source alone in its group gets none.
    QHash<QString, QList<Source>> groups;
    for (const Source& source : sources)
        groups[code(source)].append(source);
    QHash<QString, Label> result;
    for (const Source& source : sources) {
        const QString sourceCode = code(source);
        const QList<Source>& group = groups[sourceCode];
        result.insert(source.id,
                      Label{sourceCode, group.size() == 1 ? std::nullopt : nameTag(source, group)});
    }
    return result;
}

QPointF KeyboardLanguages::menuTopLeft(const QPointF& pointer, const QList<QRectF>& screens,
                                       const std::optional<QRectF>& mainScreen, const BarPrefs& bar,
                                       const QSizeF& menuSize)
{
    // Frames include their edges, so on a shared edge the first screen in the list wins. With
    // neither a match nor a main screen, the base below is 0.
    const auto under = std::find_if(screens.begin(), screens.end(),
                                    [&](const QRectF& frame) { return frame.contains(pointer); });
    const std::optional<QRectF> screen =
        under != screens.end() ? std::optional(*under) : mainScreen;
    // The screen space has y up: a frame's bottom edge is its top() in Qt's terms.
    const double base = screen ? screen->top() : 0;
    const double barHeight = std::max(bar.height, bar.iconSize + 20) + (bar.floating ? 10 : 0);
    // The menu's height is added because y grows upwards and this is the top corner. For a
    // floating bar 48 high with icons of 32, barHeight is 52 + 10 = 62; a 200 × 300 menu with the
    // pointer at x 500 and base 0 goes to (400, 368).
    return {pointer.x() - menuSize.width() / 2, base + barHeight + 6 + menuSize.height()};
}
