#include "tray/volume.h"

#include "platform/platform.h"

namespace Volume {

namespace {

platform::OutputVolume& output()
{
    return platform::Platform::current().outputVolume();
}

} // namespace

double level()
{
    return output().level();
}

void setLevel(double level)
{
    output().setLevel(level);
}

bool isMuted()
{
    return output().isMuted();
}

void toggleMute()
{
    output().toggleMute();
}

QList<Output> outputs()
{
    return output().outputs();
}

std::optional<quint32> defaultOutput()
{
    return output().defaultOutput();
}

bool setDefaultOutput(quint32 id)
{
    return output().setDefaultOutput(id);
}

platform::OutputVolume& changes()
{
    return output();
}

} // namespace Volume
