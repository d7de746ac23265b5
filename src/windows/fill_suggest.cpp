#include "windows/fill_suggest.h"

#include "core/seam.h"

FillSuggest& FillSuggest::shared()
{
    return Seam<FillSuggest>::current();
}

void FillSuggest::install(FillSuggest* instance)
{
    Seam<FillSuggest>::install(instance);
}

void FillSuggest::offer(LayoutZone, const platform::Display&, std::optional<quint32>)
{
    seamNotAvailable("Fill suggestions");
}
