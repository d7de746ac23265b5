#pragma once

#include "platform/person_segmenter.h"

#include <functional>

namespace platform {

// The simulated desktop's person segmenter: each picture's mask is what the script gives (by
// default an upright ellipse in the middle of a 64 × 48 mask); a script may take its time to
// stand for a slow segmentation, or give none to stand for a failed one (told as "no mask
// scripted").
class SimPersonSegmenter final : public PersonSegmenter {
public:
    using Script = std::function<std::optional<QImage>(const CameraFrame&)>;

    SimPersonSegmenter();
    ~SimPersonSegmenter() override;
    void setScript(Script script);
    // Another simulated segmenter; pictures of a sequence get the default mask.
    std::unique_ptr<PersonSegmenter> another() const override;

protected:
    std::optional<QImage> segment(const CameraFrame& frame, QString* failure) override;
    std::optional<QImage> segmentPicture(const QImage& picture, double seconds, QString* failure) override;

private:
    std::mutex scriptLock_;
    Script script_;
};

} // namespace platform
