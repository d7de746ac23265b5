/*
 * Routes the shared instance through a Seam; the base toggle only calls seamNotAvailable, and
 * dismiss is empty.
 */
#include "tray/flyouts.h"

#include "core/seam.h"

Flyouts& Flyouts::shared()
{
    return Seam<Flyouts>::current();
}

void Flyouts::install(Flyouts* instance)
{
    Seam<Flyouts>::install(instance);
}

void Flyouts::toggle(FlyoutKind, std::optional<int>)
{
    seamNotAvailable("Flyouts");
}

void Flyouts::dismiss() {}
