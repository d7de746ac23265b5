/*
 * In a test run only the latest notice's text is kept; otherwise the notice is logged.
 */
#include "app/capture_toast.h"

#include "app/log.h"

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
