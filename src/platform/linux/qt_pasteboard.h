#pragma once

#include "platform/pasteboard.h"

namespace platform {

// The display's clipboard through Qt, used from the main thread. A process without a
// graphical application (the stay-awake daemon) has none.
class QtPasteboard final : public Pasteboard {
public:
    bool setString(const QString& text) override;
    std::optional<QString> string() const override;
    bool setData(const QList<Form>& forms) override;
    std::optional<QByteArray> data(const QString& mimeType) const override;
};

} // namespace platform
