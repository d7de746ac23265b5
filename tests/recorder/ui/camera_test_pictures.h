#pragma once

#include "platform/cameras.h"

// Camera pictures the recorder's view tests hand to the simulated camera.
namespace camera_test_pictures {

// A camera picture whose left half is red and right half blue, as the camera codes it (YUYV).
inline platform::CameraFrame redAndBlue(int width, int height)
{
    platform::CameraFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerLine = width * 2;
    frame.data.resize(width * height * 2);
    for (int row = 0; row < height; ++row)
        for (int pair = 0; pair < width / 2; ++pair) {
            const bool left = pair * 2 < width / 2;
            const char y = char(left ? 76 : 29);
            char* at = frame.data.data() + row * frame.bytesPerLine + pair * 4;
            at[0] = y;
            at[1] = char(left ? 84 : 255);
            at[2] = y;
            at[3] = char(left ? 255 : 107);
        }
    return frame;
}

} // namespace camera_test_pictures
