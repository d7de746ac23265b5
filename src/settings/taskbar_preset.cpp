/*
 * Builds the fixed list of taskbar looks and tells whether a bar's settings equal one of them.
 */
#include "settings/taskbar_preset.h"

#include <QCoreApplication>

#include <cmath>

const QList<TaskbarPreset>& TaskbarPreset::all()
{
    // The names are translated once, at the first call, and keep that language afterwards.
    // QT_TRANSLATE_NOOP marks each literal for Qt's translation tools, which can't see through the
    // variable passed to translate.
    static const QList<TaskbarPreset> presets = [] {
        const auto name = [](const char* english) {
            return QCoreApplication::translate("TaskbarPreset", english);
        };
        return QList<TaskbarPreset>{
            {name(QT_TRANSLATE_NOOP("TaskbarPreset", "Night")),
             TaskbarLook::color,
             {0.08, 0.09, 0.12, 1},
             {0.08, 0.09, 0.12, 1},
             0.75},
            {name(QT_TRANSLATE_NOOP("TaskbarPreset", "Ocean")),
             TaskbarLook::gradient,
             {0.05, 0.36, 0.75, 1},
             {0.1, 0.7, 0.8, 1},
             0.5},
            {name(QT_TRANSLATE_NOOP("TaskbarPreset", "Purple")),
             TaskbarLook::gradient,
             {0.4, 0.22, 0.85, 1},
             {0.75, 0.3, 0.8, 1},
             0.5},
            {name(QT_TRANSLATE_NOOP("TaskbarPreset", "Sunset")),
             TaskbarLook::gradient,
             {0.95, 0.45, 0.25, 1},
             {0.85, 0.25, 0.5, 1},
             0.5},
            {name(QT_TRANSLATE_NOOP("TaskbarPreset", "Forest")),
             TaskbarLook::gradient,
             {0.1, 0.5, 0.35, 1},
             {0.35, 0.7, 0.4, 1},
             0.45},
        };
    }();
    return presets;
}

bool TaskbarPreset::matches(const BarPrefs& bar) const
{
    if (bar.look != look)
        return false;
    // A glass look has no colours to compare, so the same look is enough.
    if (isGlass(look))
        return true;
    if (bar.lookColor != color)
        return false;
    if (look == TaskbarLook::gradient && bar.lookColorEnd != color2)
        return false;
    // A tolerance, as the intensity is a floating-point number: for a strength of 0.75, 0.755
    // matches and 0.77 doesn't.
    return std::abs(bar.lookIntensity - strength) < 0.01;
}
