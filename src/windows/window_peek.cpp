/*
 * Hands access to the peek and its replacement over to Seam.
 */
#include "windows/window_peek.h"

#include "core/seam.h"

WindowPeek& WindowPeek::shared()
{
    return Seam<WindowPeek>::current();
}

void WindowPeek::install(WindowPeek* instance)
{
    Seam<WindowPeek>::install(instance);
}
