/*
 * Forwards the application's life-cycle moments to the one shared AppController and keeps no state
 * of its own; URLs are passed on one at a time, in the order given.
 */
#include "app/app_delegate.h"

#include "app/app_controller.h"

#include <QUrl>

void AppDelegate::didFinishLaunching()
{
    AppController::shared().launch();
}

void AppDelegate::openUrls(const QStringList& urls)
{
    for (const QString& url : urls)
        AppController::shared().handle(url);
}

bool AppDelegate::shouldHandleReopen(bool hasVisibleWindows)
{
    return AppController::shared().handleReopen(hasVisibleWindows);
}

Recorder::TerminateReply AppDelegate::shouldTerminate()
{
    return AppController::shared().shouldTerminate();
}

void AppDelegate::willTerminate()
{
    AppController::shared().shutdown();
}
