#include "platform/linux/qt_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {

QClipboard* clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

QtPasteboard::QtPasteboard()
{
    if (QClipboard* board = clipboard()) {
        watch_ = QObject::connect(board, &QClipboard::changed, [this](QClipboard::Mode mode) {
            if (mode != QClipboard::Clipboard)
                return;
            changes_.fetch_add(1, std::memory_order_relaxed);
            if (announce_)
                announce_();
        });
    }
}

bool QtPasteboard::announceChanges(std::function<void()> handler)
{
    if (!clipboard())
        return false;
    announce_ = std::move(handler);
    return true;
}

QtPasteboard::~QtPasteboard()
{
    QObject::disconnect(watch_);
}

bool QtPasteboard::setString(const QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return false;
    // Replaces every format at once: one change, as for any other program's copy.
    board->setText(text);
    return true;
}

bool QtPasteboard::setSelectionString(const QString& text)
{
    QClipboard* board = clipboard();
    if (!board || !board->supportsSelection())
        return false;
    board->setText(text, QClipboard::Selection);
    return true;
}

std::optional<QString> QtPasteboard::string() const
{
    const QClipboard* board = clipboard();
    if (!board)
        return std::nullopt;
    const QMimeData* data = board->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

bool QtPasteboard::setData(const QList<Form>& forms)
{
    QClipboard* board = clipboard();
    if (!board)
        return false;
    auto* item = new QMimeData;
    for (const Form& form : forms)
        item->setData(form.first, form.second);
    board->setMimeData(item); // the clipboard takes it
    return true;
}

std::optional<QByteArray> QtPasteboard::data(const QString& mimeType) const
{
    const QClipboard* board = clipboard();
    if (!board)
        return std::nullopt;
    const QMimeData* item = board->mimeData();
    if (!item || !item->hasFormat(mimeType))
        return std::nullopt;
    return item->data(mimeType);
}

QStringList QtPasteboard::types() const
{
    const QClipboard* board = clipboard();
    const QMimeData* item = board ? board->mimeData() : nullptr;
    return item ? item->formats() : QStringList();
}

qint64 QtPasteboard::changeCount() const
{
    return changes_.load(std::memory_order_relaxed);
}

} // namespace platform
