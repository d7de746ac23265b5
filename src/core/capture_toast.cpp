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
    if (shared().presenter_ == presenter)
        shared().presenter_ = nullptr;
}

void CaptureToast::show(const QString& message)
{
    show(ToastNotice{{}, message, std::nullopt, {}});
}

void CaptureToast::show(const QImage& image, const QString& message,
                        const std::optional<QString>& hint, std::function<void()> onClick)
{
    show(ToastNotice{image, message, hint, std::move(onClick)});
}

void CaptureToast::show(const ToastNotice& notice)
{
    if (Log::isTestRun())
        lastMessage_ = notice.message;
    if (presenter_) {
        presenter_->present(notice);
        return;
    }
    if (!Log::isTestRun())
        Log::info(QStringLiteral("Notice: ") + notice.message);
}
