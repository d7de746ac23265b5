#include "input/pointer_aids.h"

#include "core/seam.h"

namespace PointerHider {

void hide()
{
    seamNotAvailable("PointerHider");
}

void showAgain() {}

bool hidden()
{
    return false;
}

} // namespace PointerHider

namespace PointerLocator {

void show()
{
    seamNotAvailable("PointerLocator");
}

} // namespace PointerLocator
