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

bool QtPasteboard::setString(const QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return false;
    board->clear();
    board->setText(text);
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

} // namespace platform
