#pragma once

#include "platform/pasteboard.h"

#include <QMetaObject>

#include <atomic>

namespace platform {

// The display's clipboard through Qt, used from the main thread (changeCount from any). A
// process without a graphical application (the stay-awake daemon) has none. Changes are
// counted from the moment the backend is made, which must be after the application.
class QtPasteboard final : public Pasteboard {
public:
    QtPasteboard();
    ~QtPasteboard() override;

    bool setString(const QString& text) override;
    bool setSelectionString(const QString& text) override;
    std::optional<QString> string() const override;
    bool setData(const QList<Form>& forms) override;
    std::optional<QByteArray> data(const QString& mimeType) const override;
    QStringList types() const override;
    qint64 changeCount() const override;
    // The display's clipboard says when its owner changes.
    bool announceChanges(std::function<void()> handler) override;

private:
    std::atomic<qint64> changes_{0};
    std::function<void()> announce_;
    QMetaObject::Connection watch_;
};

} // namespace platform
