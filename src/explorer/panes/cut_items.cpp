/*
 * Keeps one shared set of strings and signals only when it changes.
 */
#include "explorer/panes/cut_items.h"

CutItems& CutItems::shared()
{
    static CutItems items;
    return items;
}

void CutItems::setUrls(const QSet<QString>& urls)
{
    if (urls_ == urls)
        return;
    urls_ = urls;
    emit urlsChanged();
}
