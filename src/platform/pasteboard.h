#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace platform {

// The desktop's general pasteboard (the clipboard): plain text, or one item in forms named by
// MIME type (how file managers exchange files).
class Pasteboard {
public:
    // One form of the item: its MIME type and its bytes.
    using Form = std::pair<QString, QByteArray>;

    Pasteboard() = default;
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;
    virtual ~Pasteboard() = default;

    // Empties the pasteboard and puts `text` on it as its one plain-text item. False when the
    // desktop has no pasteboard this process can write.
    virtual bool setString(const QString& text) = 0;
    // Puts `text` in the primary selection, where the desktop has one (X11: what a middle
    // click and the X terminals' Shift+Insert paste). The pasteboard itself is left as it is.
    // False where there is none.
    virtual bool setSelectionString(const QString& text)
    {
        (void)text;
        return false;
    }
    // The plain text on the pasteboard; none when it holds no text.
    virtual std::optional<QString> string() const = 0;
    // Empties the pasteboard and puts one item on it in the given forms. False when the
    // desktop has no pasteboard this process can write.
    virtual bool setData(const QList<Form>& forms) = 0;
    // The bytes of the form of that MIME type; none when the pasteboard has no such form.
    virtual std::optional<QByteArray> data(const QString& mimeType) const = 0;
    // The MIME types of the forms the item offers, in the order the owner offers them (asking
    // costs no form's bytes).
    virtual QStringList types() const = 0;
    // A number that grows by one each time the pasteboard's contents change, whoever changes
    // them (this program or another); what changed is not told. Any thread.
    virtual qint64 changeCount() const = 0;
    // Where the desktop tells of each change: from now on calls `handler` on the main thread
    // after each (changeCount has grown by then), replacing an earlier handler (none: stops), and
    // returns true. Where it does not, false: changes are seen by asking changeCount.
    virtual bool announceChanges(std::function<void()> handler)
    {
        (void)handler;
        return false;
    }
};

} // namespace platform
