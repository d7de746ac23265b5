/*
 * Gives each notice a number and passes it to the installed presenter, or to the log without one.
 * The latest number alone decides whether a withdrawal still applies.
 */
#include "core/capture_toast.h"

#include "core/log.h"

CaptureToast& CaptureToast::shared()
{
    static CaptureToast toast;
    return toast;
}

void CaptureToast::install(Presenter* presenter)
{
    shared().presenter_ = presenter;
}

void CaptureToast::uninstall(const Presenter* presenter)
{
    // A panel that goes away after another was installed leaves the newer one in place.
    if (shared().presenter_ == presenter)
        shared().presenter_ = nullptr;
}

CaptureToast::Ticket CaptureToast::show(const QString& message)
{
    return show(ToastNotice{{}, message, std::nullopt, {}});
}

CaptureToast::Ticket CaptureToast::show(const QImage& image, const QString& message,
                                        const std::optional<QString>& hint,
                                        std::function<void()> onClick)
{
    return show(ToastNotice{image, message, hint, std::move(onClick)});
}

CaptureToast::Ticket CaptureToast::show(const ToastNotice& notice)
{
    // Counting starts from none (0), so the first notice gets 1, with or without a presenter.
    latest_ = Ticket(quint64(latest_) + 1);
    if (Log::isTestRun())
        lastMessage_ = notice.message;
    if (presenter_)
        presenter_->present(notice);
    else if (!Log::isTestRun())
        Log::info(QStringLiteral("Notice: ") + notice.message);
    return latest_;
}

void CaptureToast::withdraw(Ticket ticket)
{
    // After tickets 1 and 2, withdrawing 1 does nothing, since latest_ is 2.
    if (ticket == Ticket::none || ticket != latest_)
        return;
    // Once: a later withdrawal of the same ticket finds nothing of it.
    latest_ = Ticket(quint64(latest_) + 1);
    if (presenter_)
        presenter_->withdraw();
}
