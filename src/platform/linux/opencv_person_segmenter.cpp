#include "platform/linux/opencv_person_segmenter.h"

#include <QFile>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr int workWidth = 192;
constexpr double faceHoldSeconds = 1.5;

// A BGR picture scaled to the working width, its shape kept.
cv::Mat shrunk(const cv::Mat& bgr)
{
    const int height = std::max(1, int(std::lround(double(bgr.rows) * workWidth / bgr.cols)));
    cv::Mat small;
    cv::resize(bgr, small, cv::Size(workWidth, height), 0, 0, cv::INTER_AREA);
    return small;
}

// The camera's picture as a small BGR copy; empty when it cannot be read.
cv::Mat smallCopy(const CameraFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return {};
    cv::Mat bgr;
    if (frame.pixels == CameraPixels::yuyv) {
        if (frame.bytesPerLine < frame.width * 2 ||
            frame.data.size() < qsizetype(frame.bytesPerLine) * frame.height)
            return {};
        const cv::Mat yuyv(frame.height, frame.width, CV_8UC2,
                           const_cast<char*>(frame.data.constData()), std::size_t(frame.bytesPerLine));
        cv::cvtColor(yuyv, bgr, cv::COLOR_YUV2BGR_YUYV);
    } else {
        QImage decoded;
        if (!decoded.loadFromData(frame.data, "JPG"))
            return {};
        decoded = decoded.convertToFormat(QImage::Format_RGB888);
        const cv::Mat rgb(decoded.height(), decoded.width(), CV_8UC3, decoded.bits(),
                          std::size_t(decoded.bytesPerLine()));
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    }
    return shrunk(bgr);
}

// A picture of any format as the same small BGR copy.
cv::Mat smallCopy(const QImage& picture)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                       std::size_t(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    return shrunk(bgr);
}

// GrabCut's starting mask: the shape of a person under the face, surely person in the middle
// of the face, surely not far to the sides and above the head, maybe either elsewhere.
cv::Mat personShape(cv::Size size, const cv::Rect& face)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(cv::GC_BGD));
    const double cx = face.x + face.width / 2.0;
    const double fw = face.width, fh = face.height;
    // Where the person may be: wide around the head, the shoulders and below.
    const cv::Rect maybe(int(cx - 2.2 * fw), int(face.y - 0.6 * fh), int(4.4 * fw), size.height);
    cv::rectangle(mask, maybe & cv::Rect(0, 0, size.width, size.height), cv::Scalar(cv::GC_PR_BGD),
                  cv::FILLED);
    // The head, the neck and the body.
    cv::ellipse(mask, cv::Point(int(cx), int(face.y + fh * 0.45)),
                cv::Size(int(fw * 0.62), int(fh * 0.8)), 0, 0, 360, cv::Scalar(cv::GC_PR_FGD), cv::FILLED);
    cv::rectangle(mask, cv::Rect(int(cx - fw * 0.3), int(face.y + fh), int(fw * 0.6), int(fh * 0.5)),
                  cv::Scalar(cv::GC_PR_FGD), cv::FILLED);
    const std::vector<cv::Point> body{
        {int(cx - fw * 0.55), int(face.y + fh * 1.35)}, {int(cx + fw * 0.55), int(face.y + fh * 1.35)},
        {int(cx + fw * 1.6), int(face.y + fh * 1.9)},   {int(cx + fw * 1.7), size.height},
        {int(cx - fw * 1.7), size.height},              {int(cx - fw * 1.6), int(face.y + fh * 1.9)}};
    cv::fillConvexPoly(mask, body, cv::Scalar(cv::GC_PR_FGD));
    // The middle of the face is the person for certain.
    const cv::Rect inner(int(cx - fw * 0.25), int(face.y + fh * 0.2), int(fw * 0.5), int(fh * 0.6));
    cv::rectangle(mask, inner & cv::Rect(0, 0, size.width, size.height), cv::Scalar(cv::GC_FGD),
                  cv::FILLED);
    return mask;
}

} // namespace

struct OpenCvPersonSegmenter::State {
    cv::CascadeClassifier faces;
    bool ready = false;
    std::optional<cv::Rect> face; // in the small copy's pixels
    double faceSeen = 0;          // seconds on the clock of the pictures
    cv::Mat previous;             // the last mask, 0…255, for smoothing over time
    std::optional<double> lastPicture; // the time of the last picture of a sequence
};

QString OpenCvPersonSegmenter::standardCascade()
{
    return QStringLiteral("/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml");
}

OpenCvPersonSegmenter::OpenCvPersonSegmenter(const QString& cascade)
    : cascade_(cascade), state_(std::make_unique<State>())
{
    // One thread: the mask is background work beside a recording, never a burst on every core.
    cv::setNumThreads(1);
    if (QFile::exists(cascade))
        state_->ready = state_->faces.load(QFile::encodeName(cascade).toStdString());
}

OpenCvPersonSegmenter::~OpenCvPersonSegmenter()
{
    finishWork();
}

bool OpenCvPersonSegmenter::isReady() const
{
    return state_->ready;
}

std::unique_ptr<PersonSegmenter> OpenCvPersonSegmenter::another() const
{
    return std::make_unique<OpenCvPersonSegmenter>(cascade_);
}

std::optional<QImage> OpenCvPersonSegmenter::segment(const CameraFrame& frame, QString* failure)
{
    if (!state_->ready)
        return std::nullopt;
    const cv::Mat small = smallCopy(frame);
    if (small.empty())
        return std::nullopt;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return work(small, now, failure);
}

std::optional<QImage> OpenCvPersonSegmenter::segmentPicture(const QImage& picture, double seconds, QString* failure)
{
    if (!state_->ready || !std::isfinite(seconds))
        return std::nullopt;
    const cv::Mat small = smallCopy(picture);
    if (small.empty())
        return std::nullopt;
    // A jump in the sequence starts afresh: no face held, nothing to smooth with.
    if (state_->lastPicture && (seconds < *state_->lastPicture || seconds - *state_->lastPicture >= 0.5)) {
        state_->face.reset();
        state_->previous.release();
    }
    state_->lastPicture = seconds;
    return work(small, seconds, failure);
}

std::optional<QImage> OpenCvPersonSegmenter::work(const cv::Mat& small, double now, QString* failure)
{
    cv::Mat grey;
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    cv::equalizeHist(grey, grey);
    std::vector<cv::Rect> found;
    state_->faces.detectMultiScale(grey, found, 1.1, 3, 0, cv::Size(16, 16));
    if (!found.empty()) {
        state_->face = *std::max_element(found.begin(), found.end(), [](const cv::Rect& a, const cv::Rect& b) {
            return a.area() < b.area();
        });
        state_->faceSeen = now;
    } else if (!state_->face || std::abs(now - state_->faceSeen) > faceHoldSeconds) {
        state_->face.reset();
        return std::nullopt;
    }

    cv::Mat mask = personShape(small.size(), *state_->face);
    cv::Mat background, foreground;
    try {
        cv::grabCut(small, mask, cv::Rect(), background, foreground, 2, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception& error) {
        if (failure)
            *failure = QString::fromStdString(error.what()).trimmed();
        return std::nullopt;
    }
    cv::Mat person = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
    // Feathered, then blended with the mask before.
    cv::Mat soft;
    person.convertTo(soft, CV_32F, 1.0 / 255);
    cv::GaussianBlur(soft, soft, cv::Size(0, 0), 1.5);
    if (!state_->previous.empty() && state_->previous.size() == soft.size())
        soft = soft * 0.6 + state_->previous * 0.4;
    state_->previous = soft.clone();
    cv::Mat bytes;
    soft.convertTo(bytes, CV_8U, 255);
    QImage image(bytes.cols, bytes.rows, QImage::Format_Grayscale8);
    for (int y = 0; y < bytes.rows; ++y)
        std::memcpy(image.scanLine(y), bytes.ptr(y), std::size_t(bytes.cols));
    return image;
}

} // namespace platform
