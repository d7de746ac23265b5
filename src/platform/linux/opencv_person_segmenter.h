#pragma once

#include "platform/person_segmenter.h"

#include <QString>

#include <memory>

namespace cv {
class Mat;
}

namespace platform {

// The person mask worked out with OpenCV's image processing, for want of a learned model of
// people on this system: the face is found by the frontal-face cascade of OpenCV's data, a
// person's shape is laid under it (head, neck, shoulders and body down to the bottom), and
// GrabCut refines that shape against the picture's colours on a copy 192 pixels wide; the mask is
// feathered and blended with the one before, so its edge does not flicker. Where no face is seen
// (a face turned away, nobody there), the last face found stands for 1.5 s, then no mask is
// made and the older one stays. It looks for one person: with several it keeps the largest face.
class OpenCvPersonSegmenter final : public PersonSegmenter {
public:
    // The frontal-face cascade of the system's OpenCV data.
    static QString standardCascade();

    explicit OpenCvPersonSegmenter(const QString& cascade = standardCascade());
    ~OpenCvPersonSegmenter() override;
    // The cascade could be read.
    bool isReady() const;
    // Another segmenter on the same cascade.
    std::unique_ptr<PersonSegmenter> another() const override;

protected:
    std::optional<QImage> segment(const CameraFrame& frame, QString* failure) override;
    // The same work on a picture; the last face stands for 1.5 s of the sequence's own time.
    std::optional<QImage> segmentPicture(const QImage& picture, double seconds, QString* failure) override;

private:
    struct State;
    // The mask of the small BGR copy, `seconds` on the clock the face's hold counts by.
    std::optional<QImage> work(const cv::Mat& small, double seconds, QString* failure = nullptr);
    QString cascade_;
    std::unique_ptr<State> state_;
};

} // namespace platform
