/*
 * Holds the clipboard's forms and a separate primary selection behind one mutex, so several
 * threads may use it. Text goes through the same form list as other data, as UTF-8 under the plain
 * text type. Only setData raises the change count and calls the announcement handler; setting the
 * selection does neither.
 */
#pragma once

#include "platform/pasteboard.h"

#include <mutex>

namespace platform {

// The simulated desktop's pasteboard, shared by the programs of one desktop.
class SimPasteboard final : public Pasteboard {
public:
    bool setString(const QString& text) override { return setData({{plainText(), text.toUtf8()}}); }
    bool setSelectionString(const QString& text) override
    {
        std::lock_guard lock(mutex_);
        selection_ = text;
        return true;
    }
    // What the primary selection holds; none until it is set.
    std::optional<QString> selectionString() const
    {
        std::lock_guard lock(mutex_);
        return selection_;
    }
    std::optional<QString> string() const override
    {
        const auto bytes = data(plainText());
        return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
    }
    bool setData(const QList<Form>& forms) override
    {
        // The handler is copied under the lock and called after it is released: the mutex is not
        // recursive, so a handler that reads the pasteboard would otherwise deadlock.
        std::function<void()> announce;
        {
            std::lock_guard lock(mutex_);
            forms_ = forms;
            // Counts writes, not differences: setting the same forms twice adds two.
            ++changeCount_;
            announce = announce_;
        }
        if (announce)
            announce();
        return true;
    }
    // Announces changes only once told to (`setAnnouncing`), like a desktop that says nothing.
    bool announceChanges(std::function<void()> handler) override
    {
        std::lock_guard lock(mutex_);
        // The handler is not kept on refusal, so setAnnouncing must come before this call. Turning
        // announcing off later does not drop a handler already stored.
        if (!announcing_)
            return false;
        announce_ = std::move(handler);
        return true;
    }
    void setAnnouncing(bool announcing)
    {
        std::lock_guard lock(mutex_);
        announcing_ = announcing;
    }
    std::optional<QByteArray> data(const QString& mimeType) const override
    {
        std::lock_guard lock(mutex_);
        // With several forms of one type, the first wins.
        for (const Form& form : forms_) {
            if (form.first == mimeType)
                return form.second;
        }
        return std::nullopt;
    }
    QStringList types() const override
    {
        std::lock_guard lock(mutex_);
        QStringList types;
        for (const Form& form : forms_)
            types.append(form.first);
        return types;
    }
    qint64 changeCount() const override
    {
        std::lock_guard lock(mutex_);
        return changeCount_;
    }

private:
    std::optional<QString> selection_;
    static QString plainText() { return QStringLiteral("text/plain"); }

    mutable std::mutex mutex_;
    QList<Form> forms_;
    qint64 changeCount_ = 0;
    bool announcing_ = false;
    std::function<void()> announce_;
};

} // namespace platform
