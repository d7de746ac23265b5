#pragma once

#include <QCoreApplication>
#include <QString>

// The name of a step of the undo history as the user sees it ("Delete", "Rename"...); the
// names are marked with QT_TRANSLATE_NOOP("FileUndo", ...) where they are recorded.
inline QString undoStepName(const char* name)
{
    return QCoreApplication::translate("FileUndo", name);
}
