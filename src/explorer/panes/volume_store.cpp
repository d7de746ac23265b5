#include "explorer/panes/volume_store.h"

#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/volumes.h"

VolumeStore& VolumeStore::shared()
{
    // Lives until the program ends, past the event loop and the statics' teardown.
    static VolumeStore* const store = new VolumeStore();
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
    scheduler_.cancel(timer_);
}

void VolumeStore::refresh()
{
    QList<Volume> listed;
    for (const platform::MountedVolume& facts : system_.mountedVolumes())
        listed.append(Volume::from(facts));
    if (listed == volumes_)
        return;
    volumes_ = listed;
    emit volumesChanged();
}

bool VolumeStore::eject(const Volume& volume, QString* reason)
{
    return system_.eject(volume.url, reason);
}
