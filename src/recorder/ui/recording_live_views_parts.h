#pragma once

// What the recorder's live views share (not for their callers).
#include "brand/brand_fonts.h"
#include "platform/panel_windows.h"
#include "platform/platform.h"

#include <QFont>
#include <QWidget>

namespace RecordingLiveViewsParts {

// Where the window system blends no translucent windows with what lies behind, a window's
// transparent parts would show black: its shape is cut to what it draws instead.
inline bool recordingShapesWindows()
{
    const platform::Platform* system = platform::Platform::currentIfInstalled();
    platform::PanelWindows* panels = system ? system->panelWindows() : nullptr;
    return panels && !panels->blendsTranslucency();
}

// Keeps a shown window on every desktop, where the window system has desktops.
inline void recordingKeepOnEveryDesktop(QWidget& window)
{
    const platform::Platform* system = platform::Platform::currentIfInstalled();
    if (platform::PanelWindows* panels = system ? system->panelWindows() : nullptr)
        panels->keepOnEveryDesktop(quint32(window.winId()));
}

// The system font `size` high in the unit the views are laid out in.
inline QFont systemFont(double size, QFont::Weight weight)
{
    return BrandFonts::system(size, weight);
}

} // namespace RecordingLiveViewsParts
