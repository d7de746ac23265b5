/*
 * Shows the crop rectangle over a picture of the recording and writes it to the model when the
 * user accepts. Mouse and arrow keys reach the sheet through Area, typed numbers and the ratio
 * through the form; their changes pass through RecordingCropGeometry and end in setWorking, which
 * stores rect_, refreshes the numbers and repaints. Area keeps only the state of the press and
 * asks the sheet for bounds, rectangle and picture when it draws. The picture arrives later from a
 * pool thread and has no part in the geometry.
 */
#include "editor/tracks/canvas/ui/recording_crop_sheet.h"

#include "brand/brand.h"
#include "brand/text_styles.h"
#include "editor/composition/recording_frame_fetcher.h"
#include "editor/tracks/canvas/ui/recording_crop_geometry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Handle = RecordingAreaHandle;
// Room round the picture for the handles on its edges, so that all of each shows and takes the
// pointer.
constexpr double handleRoom = 7;
// Painting and hit test both walk this order and the last match wins, so where painted handles
// overlap the one on top takes the press.
constexpr Handle handles[] = {Handle::minXminY, Handle::midXminY, Handle::maxXminY, Handle::maxXmidY,
                              Handle::maxXmaxY, Handle::midXmaxY, Handle::minXmaxY, Handle::minXmidY};

QPointF placeOf(Handle handle, const QRectF& r)
{
    switch (handle) {
    case Handle::minXminY:
        return r.topLeft();
    case Handle::midXminY:
        return {r.center().x(), r.top()};
    case Handle::maxXminY:
        return r.topRight();
    case Handle::maxXmidY:
        return {r.right(), r.center().y()};
    case Handle::maxXmaxY:
        return r.bottomRight();
    case Handle::midXmaxY:
        return {r.center().x(), r.bottom()};
    case Handle::minXmaxY:
        return r.bottomLeft();
    case Handle::minXmidY:
        return {r.left(), r.center().y()};
    }
    return {};
}

} // namespace

RecordingCropSheet::Area::Area(RecordingCropSheet& sheet) : QWidget(&sheet), sheet_(sheet)
{
    setMinimumSize(520, 300);
    // Strong focus lets a click on the picture take the keyboard: the arrow keys then nudge, and a
    // number field that was being edited loses focus, so setWorking writes to it again.
    setFocusPolicy(Qt::StrongFocus);
}

double RecordingCropSheet::Area::scale() const
{
    // The tighter direction decides, so the whole recording fits. 1920 × 1080 in an area of 1014 ×
    // 600 gives the smaller of 1000 / 1920 and 586 / 1080, about 0.52. The lower limit of 1 keeps
    // the division defined when bounds() is empty.
    const QRectF b = sheet_.bounds();
    return std::min((width() - 2 * handleRoom) / std::max(b.width(), 1.0),
                    (height() - 2 * handleRoom) / std::max(b.height(), 1.0));
}

QPointF RecordingCropSheet::Area::offset() const
{
    const QRectF b = sheet_.bounds();
    // Half of what the scaled recording leaves over on each axis, which centres it.
    return {(width() - b.width() * scale()) / 2, (height() - b.height() * scale()) / 2};
}

QRectF RecordingCropSheet::Area::shown(const QRectF& r) const
{
    const double s = scale();
    return {offset() + QPointF(r.left() * s, r.top() * s), QSizeF(r.width() * s, r.height() * s)};
}

void RecordingCropSheet::Area::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture = shown(sheet_.bounds());
    const QRectF crop = shown(sheet_.rect());
    if (sheet_.picture().isNull()) {
        painter.fillRect(picture, QColor(0, 0, 0, 153));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawn into the rectangle of the whole bounds, whatever its own size, so a picture scaled
        // down by loadPicture still lines up with the crop.
        painter.drawImage(picture, sheet_.picture());
    }
    // With the odd-even rule the crop, lying inside the picture, counts twice and stays bare; only
    // the part round it is darkened.
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(picture);
    dim.addRect(crop);
    painter.fillPath(dim, QColor(0, 0, 0, 128));
    painter.setPen(QPen(Brand::accent(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(crop);
    painter.setPen(QPen(Brand::accent(), 1));
    painter.setBrush(Qt::white);
    for (const Handle handle : handles)
        painter.drawRect(QRectF(placeOf(handle, crop) - QPointF(4.5, 4.5), QSizeF(9, 9)));
}

void RecordingCropSheet::Area::mousePressEvent(QMouseEvent* event)
{
    press_ = event->position();
    // No handle means that the drag moves the whole rectangle. The hit square is 12 pixels wide
    // against 9 painted, and its half of 6 stays within handleRoom.
    handle_.reset();
    const QRectF crop = shown(sheet_.rect());
    for (const Handle handle : handles)
        if (QRectF(placeOf(handle, crop) - QPointF(6, 6), QSizeF(12, 12)).contains(press_))
            handle_ = handle;
    moved_ = false;
}

void RecordingCropSheet::Area::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Measured from the press, not from the last event, as drag expects. Less than a pixel is
    // ignored only until the first real movement; after that a return to the press point counts
    // and puts the rectangle back.
    const QPointF by = event->position() - press_;
    if (!moved_ && std::hypot(by.x(), by.y()) < 1)
        return;
    moved_ = true;
    // Widget distance becomes recording pixels: 30 at a scale of 0.5 is 60. The lower limit keeps
    // the divisor above 0.
    const double s = std::max(scale(), 0.01);
    sheet_.drag(handle_, by / s);
}

void RecordingCropSheet::Area::keyPressEvent(QKeyEvent* event)
{
    const bool large = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        sheet_.nudge(-1, 0, large);
        return;
    case Qt::Key_Right:
        sheet_.nudge(1, 0, large);
        return;
    case Qt::Key_Up:
        sheet_.nudge(0, -1, large);
        return;
    case Qt::Key_Down:
        sheet_.nudge(0, 1, large);
        return;
    default:
        // The base class ignores the key, so it goes on to the dialog, which handles Return and
        // Escape.
        QWidget::keyPressEvent(event);
    }
}

void RecordingCropSheet::Area::mouseReleaseEvent(QMouseEvent*)
{
    // Without this the next press would go on from the old start rectangle and handle.
    sheet_.endDrag();
}

RecordingCropSheet::RecordingCropSheet(RecordingEditorModel& model, QWidget* parent)
    : QDialog(parent), model_(model)
{
    setWindowTitle(tr("Crop the recording"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(620, 460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    auto* title = new QLabel(tr("Crop the recording"), this);
    title->setFont(TextStyles::font(TextStyle::headline, title->font()));
    column->addWidget(title);
    area_ = new Area(*this);
    column->addWidget(area_, 1);

    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(10);
    const std::pair<Field, QString> named[] = {
        {Field::width, tr("W")}, {Field::height, tr("H")}, {Field::x, tr("X")}, {Field::y, tr("Y")}};
    for (const auto& [field, label] : named) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(3);
        pair->addWidget(new QLabel(label, this));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(label);
        edit->setAccessibleName(label);
        edit->setFixedWidth(58);
        edit->setValidator(new QIntValidator(0, 1 << 20, edit));
        // Indexed by the enumerator, whose order must match that of values in setWorking: width,
        // height, x, y.
        fields_[int(field)] = edit;
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, f = field] {
            bool read = false;
            const int value = QLocale().toInt(edit->text(), &read);
            if (read)
                type(f, value);
            else
                setWorking(rect_);
        });
        pair->addWidget(edit);
        numbers->addLayout(pair);
    }
    numbers->addWidget(new QLabel(tr("Keep ratio"), this));
    ratioPicker_ = new QComboBox(this);
    ratioPicker_->setObjectName(QStringLiteral("ratio"));
    ratioPicker_->setAccessibleName(tr("Keep ratio"));
    for (const RecordingCanvas::Format format : RecordingCanvas::formats())
        ratioPicker_->addItem(format == RecordingCanvas::Format::automatic ? tr("Free") : RecordingCanvas::label(format),
                              int(format));
    // activated comes only from the user's choice, so setCurrentIndex in setRatio doesn't call
    // back here.
    connect(ratioPicker_, &QComboBox::activated, this,
            [this](int index) { setRatio(RecordingCanvas::Format(ratioPicker_->itemData(index).toInt())); });
    numbers->addWidget(ratioPicker_);
    numbers->addStretch(1);
    column->addLayout(numbers);

    auto* buttons = new QHBoxLayout;
    auto* whole = new QPushButton(tr("Whole picture"), this);
    auto* back = new QPushButton(tr("Reset"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* ok = new QPushButton(tr("Done"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take Return from Done.
    for (QPushButton* button : {whole, back, cancel})
        button->setAutoDefault(false);
    ok->setDefault(true);
    connect(whole, &QPushButton::clicked, this, &RecordingCropSheet::wholePicture);
    connect(back, &QPushButton::clicked, this, &RecordingCropSheet::reset);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &RecordingCropSheet::done);
    buttons->addWidget(whole);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    const std::optional<RecordingCanvas::Crop>& crop = model_.canvas().crop;
    // A stored crop is first brought inside the present bounds; start_ keeps the result for Reset.
    // The fields and area_ must exist by now, as setWorking writes to them.
    rect_ = crop ? RecordingCropGeometry::clamp(QRectF(crop->x, crop->y, crop->width, crop->height), bounds())
                 : bounds();
    start_ = rect_;
    setWorking(rect_);
    area_->setFocus();
    loadPicture();
}

double RecordingCropSheet::pictureTime(const RecordingCut& cut, double time)
{
    const RecordingCut::Placed* placed = cut.clip(time);
    return placed ? placed->sourceTime(time) : 0;
}

void RecordingCropSheet::loadPicture()
{
    const std::optional<RecordingMedia>& media = model_.media();
    if (!media || !media->project.screen())
        return;
    const double time = pictureTime(model_.cut(), model_.playhead());
    QPointer<RecordingCropSheet> sheet(this);
    // The worker gets copies of what it needs and only carries the QPointer along; the sheet
    // itself is touched again on the main thread.
    QThreadPool::globalInstance()->start([sheet, path = media->screenPath, index = media->screenIndex,
                                          orientation = media->orientation, time] {
        QImage picture;
        {
            RecordingFrameFetcher fetcher(path, index);
            if (const std::optional<QImage> fetched = fetcher.picture(std::max(time, 0.0)))
                picture = *fetched;
        }
        if (!picture.isNull() && orientation && !orientation->isIdentity())
            picture = picture.transformed(*orientation, Qt::FastTransformation);
        // 2880 × 1800 becomes 1400 × 875.
        if (std::max(picture.width(), picture.height()) > pictureSide)
            picture = picture.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        else
            picture = picture.copy(); // away from the decoder's frame
        // Posting to the application, not to the sheet, runs the last step on the main thread even
        // if the sheet is gone by then. Without a picture nothing is posted and the dark rectangle
        // stays.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || picture.isNull())
            return;
        // A sheet closed meanwhile takes nothing.
        QMetaObject::invokeMethod(
            application,
            [sheet, picture] {
                if (!sheet)
                    return;
                sheet->picture_ = picture;
                sheet->area_->update();
                emit sheet->pictureChanged();
            },
            Qt::QueuedConnection);
    });
}

QRectF RecordingCropSheet::bounds() const
{
    const std::optional<RecordingProject>& project = model_.project();
    return project ? QRectF(0, 0, double(project->width), double(project->height)) : QRectF();
}

std::optional<double> RecordingCropSheet::kept() const
{
    return RecordingCanvas::aspect(ratio_);
}

void RecordingCropSheet::setWorking(const QRectF& rect)
{
    rect_ = rect;
    const double values[] = {rect.width(), rect.height(), rect.left(), rect.top()};
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The focused field keeps its text, else a change would overwrite what the user is typing; an
    // empty one is filled even then.
    for (int i = 0; i < 4; ++i)
        if (!fields_[i]->hasFocus() || fields_[i]->text().isEmpty())
            fields_[i]->setText(locale.toString(qint64(std::lround(values[i]))));
    area_->update();
}

void RecordingCropSheet::setRatio(RecordingCanvas::Format format)
{
    ratio_ = format;
    // Set here too, because the ratio can be chosen without the picker. The item is found by its
    // data, not by its position.
    ratioPicker_->setCurrentIndex(ratioPicker_->findData(int(format)));
    setWorking(RecordingCropGeometry::fitted(rect_, kept(), bounds()));
}

void RecordingCropSheet::nudge(int dx, int dy, bool large)
{
    const double step = large ? 10 : 1;
    // clamp pushes back without resizing: a crop 400 wide at x 1515 in a width of 1920 goes to
    // 1525 with Shift and Right, then back to 1520.
    setWorking(RecordingCropGeometry::clamp(rect_.translated(dx * step, dy * step), bounds()));
}

void RecordingCropSheet::drag(std::optional<RecordingAreaHandle> handle, QPointF by)
{
    // The first call of a drag fixes the start rectangle and handle; later calls use these and
    // ignore the handle they bring. As by is the total from the start, applying it to rect_ would
    // add moves of 5 and 12 up to 17 instead of 12.
    if (!dragStart_)
        dragStart_.emplace(rect_, handle);
    setWorking(RecordingCropGeometry::dragged(dragStart_->first, dragStart_->second, by, kept(), bounds()));
}

void RecordingCropSheet::type(Field field, double value)
{
    QRectF r = rect_;
    const std::optional<double> k = kept();
    switch (field) {
    case Field::width:
        // The top left corner stays and the ratio gives the other side: width 800 at 16:9 makes a
        // height of 450.
        r.setSize({value, k ? value / *k : r.height()});
        break;
    case Field::height:
        r.setSize({k ? value * *k : r.width(), value});
        break;
    case Field::x:
        // moveLeft keeps the width, where setLeft would stretch the rectangle.
        r.moveLeft(value);
        break;
    case Field::y:
        r.moveTop(value);
        break;
    }
    setWorking(RecordingCropGeometry::clamp(r, bounds()));
}

void RecordingCropSheet::wholePicture()
{
    // With a ratio this gives the largest centred rectangle of that shape: 1920 × 1080 at ratio 1
    // has a side of 1440, shrunk to 1080.
    setWorking(RecordingCropGeometry::fitted(bounds(), kept(), bounds()));
}

void RecordingCropSheet::reset()
{
    setWorking(start_);
}

void RecordingCropSheet::done()
{
    const QRectF r = rect_;
    const double left = std::floor(r.left()), top = std::floor(r.top());
    const QRectF whole(left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top);
    const QRectF all = bounds();
    model_.changeCanvas(false, [&](RecordingCanvas& c) {
        // A crop of the whole recording is stored as no crop at all.
        if (whole == all)
            c.crop.reset();
        else
            c.crop = RecordingCanvas::Crop{whole.x(), whole.y(), whole.width(), whole.height()};
    });
    accept();
}
