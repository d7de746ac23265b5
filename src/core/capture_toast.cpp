#include "core/capture_toast.h"

#include "core/log.h"

CaptureToast& CaptureToast::shared()
{
    static CaptureToast toast;
    return toast;
}

void CaptureToast::show(const QString& message)
{
    if (Log::isTestRun()) {
        lastMessage_ = message;
        return;
    }
    Log::info(QStringLiteral("Notice: ") + message);
}
