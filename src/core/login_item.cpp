#include "core/login_item.h"

#include "core/log.h"
#include "platform/login_items.h"
#include "platform/platform.h"

namespace LoginItem {

bool isRegistered()
{
    return platform::Platform::current().loginItems().status() ==
           platform::LoginItemStatus::enabled;
}

std::optional<QString> set(bool on)
{
    auto& items = platform::Platform::current().loginItems();
    std::optional<QString> failure = on ? items.registerItem() : items.unregisterItem();
    if (failure)
        Log::error(QStringLiteral("Login item: ") + *failure);
    return failure;
}

} // namespace LoginItem
