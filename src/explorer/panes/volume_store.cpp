/*
 * Keeps the list of mounted volumes in step with the platform. The constructor's first read, the
 * mount notice and the repeating timer all go through refresh, which compares before it announces.
 */
#include "explorer/panes/volume_store.h"

#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/volumes.h"

VolumeStore& VolumeStore::shared()
{
    // Never destroyed: it lives until the program ends, past the event loop and the statics'
    // teardown, and stops following its platform when that goes first.
    static VolumeStore* store = nullptr;
    static const bool watching = [] {
        platform::Platform::whenDestroyed([](platform::Platform& going) {
            if (store && store->uses(going))
                store->detach();
        });
        return true;
    }();
    (void)watching;
    // detached_ is tested by itself because uses compares addresses, and a new platform's parts
    // could lie where the old ones were.
    if (!store || store->detached_ || !store->uses(platform::Platform::current()))
        store = new VolumeStore();
    return *store;
}

VolumeStore::VolumeStore(QObject* parent)
    : QObject(parent), system_(platform::Platform::current().volumes()),
      scheduler_(platform::Platform::current().scheduler())
{
    refresh();
    connect(&system_, &platform::Volumes::mountsChanged, this, &VolumeStore::refresh);
    timer_ = scheduler_.every(platform::seconds(refreshInterval), [this] { refresh(); });
}

VolumeStore::~VolumeStore()
{
    // After detach the scheduler may no longer exist, and detach has cancelled the timer already.
    if (!detached_)
        scheduler_.cancel(timer_);
}

bool VolumeStore::uses(const platform::Platform& platform) const
{
    return &platform.volumes() == &system_ && &platform.scheduler() == &scheduler_;
}

void VolumeStore::detach()
{
    scheduler_.cancel(timer_);
    disconnect(&system_, nullptr, this, nullptr);
    detached_ = true;
}

void VolumeStore::refresh()
{
    QList<Volume> listed;
    for (const platform::MountedVolume& facts : system_.mountedVolumes())
        listed.append(Volume::from(facts));
    if (listed == volumes_)
        return;
    // Stored before the signal, so that a slot calling volumes() sees the new list.
    volumes_ = listed;
    emit volumesChanged();
}

bool VolumeStore::eject(const Volume& volume, QString* reason)
{
    return system_.eject(volume.url, reason);
}
