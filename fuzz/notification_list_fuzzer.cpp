// The notification list file: any bytes are read or refused without harm, and a list read is
// written back and reads again as itself, within its capacity and its unseen count.
#include "fuzz_input.h"
#include "tray/notification_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<NotificationList> list = NotificationList::fromJson(fuzz_input::bytes(data, size));
    if (!list)
        return 0;
    fuzz_input::expect(list->items.size() <= NotificationList::capacity);
    fuzz_input::expect(list->unseen >= 0 && list->unseen <= list->items.size());
    fuzz_input::expect(NotificationList::fromJson(list->toJson()) == list);
    list->groups();
    list->stacks();
    return 0;
}
