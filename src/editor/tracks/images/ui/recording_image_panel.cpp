/*
 * Builds the sidebar inspector for one image overlay, which it looks up in the model by identifier
 * each time instead of keeping a copy. build() makes the controls once and gathers closures that
 * write an overlay's values into them; show_ runs them in turn. Each state change of the model
 * calls follow(), which reads the overlay again and refreshes the controls through show_. In the
 * other direction, the controls call RecordingImageOperations, the sliders and flips by way of
 * change(). build() has to come before the first follow(), because show_ is set only at its end.
 */
#include "editor/tracks/images/ui/recording_image_panel.h"

#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/tracks/images/recording_image_files.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "editor/ui/controls/recording_panel_frame.h"
#include "editor/ui/controls/recording_slider_row.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ops = RecordingImageOperations;
using Selection = RecordingEditorModel::Selection;

namespace {

// Returns a copy, so the result stays valid when the model's list changes, and editing it leaves
// the model as it was. None once the overlay has been deleted.
std::optional<RecordingImage> imageOf(const RecordingEditorModel& model, const QUuid& id)
{
    for (const RecordingImage& image : ops::track(model).images)
        if (image.id == id)
            return image;
    return std::nullopt;
}

// The picture's thumbnail over a checkerboard, or the damaged-picture symbol.
class Thumbnail final : public QWidget {
public:
    explicit Thumbnail(QWidget* parent) : QWidget(parent) { setFixedSize(56, 40); }

    void setPicture(const QImage& picture)
    {
        picture_ = picture;
        update();
    }
    bool shows() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip is set before anything is drawn, so it rounds the corners of the checkerboard,
        // the picture and the symbol alike.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 5, 5);
        painter.setClipPath(clip);
        constexpr int square = 6;
        // The squares run past the widget's edges, where the clip cuts them: at 56 by 40 the last
        // column starts at 54 and the last row at 36. The parity of column plus row picks the
        // colour, so the square at 0, 0 is white and the one at 6, 0 grey.
        for (int y = 0; y < height(); y += square)
            for (int x = 0; x < width(); x += square)
                painter.fillRect(x, y, square, square, (x / square + y / square) % 2 ? QColor(204, 204, 204) : Qt::white);
        // A null picture is how the panel reports a missing file, so the symbol takes the
        // picture's place and the scaling below is never reached with an empty size.
        if (picture_.isNull()) {
            Symbols::paint(painter, QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20),
                           QStringLiteral("photo.badge.exclamationmark"), SidebarParts::secondaryInk(this));
            return;
        }
        // Fits the whole picture into the tile and centres it, enlarging small ones too. A picture
        // of 1920 by 1080 becomes 56 by 31.5, with 4.25 points of checkerboard above and below.
        const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                                 fitted.height()),
                          picture_);
    }

private:
    QImage picture_;
};

// A place tile: a faint box with a small mark in its middle.
class PlaceTile final : public QPushButton {
public:
    explicit PlaceTile(QWidget* parent) : QPushButton(parent)
    {
        setFixedSize(24, 18);
        setFlat(true);
        // Tab still reaches the tile, but a click does not take the keyboard focus from the
        // control that has it.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = palette().color(QPalette::WindowText);
        painter.setPen(Qt::NoPen);
        // One palette colour at different strengths paints both shapes, so the tile follows a
        // light or dark palette. Holding the button down raises the box from 0.07 to 0.2; the mark
        // stays at 0.5.
        ink.setAlphaF(isDown() ? 0.2 : 0.07);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        ink.setAlphaF(0.5);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(width() / 2.0 - 4, height() / 2.0 - 3, 8, 6), 2, 2);
    }
};

QCheckBox* toggle(const QString& name, const QString& title, QWidget* parent)
{
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

RecordingImagePanel::RecordingImagePanel(RecordingEditorModel& model, const QUuid& image, QWidget* parent)
    : QWidget(parent), model_(model), image_(image)
{
    const RecordingPanelFrame frame(this, {.symbol = QStringLiteral("photo"),
                                               .title = tr("Image"),
                                               .done = tr("Done"),
                                               .doneTip = tr("Back to the tabs"),
                                               .scrollBar = Qt::ScrollBarAlwaysOn});
    // Done only clears the image selection. The panel does not hide or delete itself here.
    connect(frame.done, &QPushButton::clicked, this, [this] { model_.select(Selection::image, std::nullopt); });
    body_ = frame.body;
    bodyColumn_ = frame.column;
    build();
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingImagePanel::follow);
    follow();
}

std::optional<RecordingImage> RecordingImagePanel::current() const
{
    return imageOf(model_, image_);
}

// The disk is asked on each call, so a file that disappears or returns shows at the next refresh.
// A false result also means that packageFile() has a value, which the thumbnail's refresh in
// build() relies on.
bool RecordingImagePanel::pictureMissing(const RecordingImage& image) const
{
    const std::optional<QString> file = image.packageFile();
    return !file || !QFileInfo::exists(QDir(model_.url()).filePath(*file));
}

QString RecordingImagePanel::placeLabel(int across, int down)
{
    // Pairs out of range and the centre are settled first, so the later branches need only look at
    // signs. For across 1 and down 0 neither row test matches and the last line gives "Middle
    // right"; across 2 and down 0 gives "Middle".
    const bool inside = across >= -1 && across <= 1 && down >= -1 && down <= 1;
    if (!inside || (across == 0 && down == 0))
        return tr("Middle");
    if (down == -1)
        return across < 0 ? tr("Top left") : across == 0 ? tr("Top middle") : tr("Top right");
    if (down == 1)
        return across < 0 ? tr("Bottom left") : across == 0 ? tr("Bottom middle") : tr("Bottom right");
    return across < 0 ? tr("Middle left") : tr("Middle right");
}

QString RecordingImagePanel::percent(double value)
{
    // Rounds after scaling to hundredths: 0.256 becomes 25.6 and reads "26 %".
    return QLocale().toString(std::round(value * 100), 'f', 0) + QStringLiteral(" %");
}

QString RecordingImagePanel::degrees(double value)
{
    // std::round takes halves away from zero. The conversion to an integer also drops the sign of
    // a negative zero, so -0.4 reads "0°" and not "-0°".
    return QLocale().toString(qlonglong(std::round(value))) + QChar(0x00B0);
}

QString RecordingImagePanel::seconds(double value)
{
    // Only exactly 0 reads "None"; 0.04 would read "0.0 s". The fade sliders store whole tenths,
    // so a position of 0.04 is stored as 0 and does read "None".
    if (value == 0)
        return tr("None");
    return QLocale().toString(value, 'f', 1) + QStringLiteral(" s");
}

std::optional<RecordingImage> RecordingImagePanel::sized(const RecordingImage& image, double value)
{
    if (!std::isfinite(value) || !(value > 0))
        return std::nullopt;
    // One factor for both sides keeps the proportions: 0.4 by 0.2 with a value of 1 gives a factor
    // of 2.5 and a size of 1 by 0.5. The tiny floor avoids dividing by zero when both sides are 0;
    // such an image comes out at 0.01 by 0.01.
    const double f = value / std::max(std::max(image.width, image.height), 0.000001);
    RecordingImage next = image;
    // Each side is held on its own, so a very long picture can lose its proportions at the limits:
    // 1 by 0.1 with a value of 0.02 would be 0.02 by 0.002, and becomes 0.02 by 0.01.
    next.width = std::min(std::max(image.width * f, 0.01), 4.0);
    next.height = std::min(std::max(image.height * f, 0.01), 4.0);
    return next;
}

void RecordingImagePanel::change(bool live, const std::function<void(RecordingImage&)>& edit)
{
    // The result decides whether the controls are refreshed here. A rotation handle dragged to
    // 30.3 over an overlay at 30 stores 30 again; without the refresh below the handle could stay
    // at 30.3.
    const bool changed = ops::changeImage(model_, image_, live, edit);
    // A control moved without a change shows the overlay's value again.
    if (!changed)
        if (const std::optional<RecordingImage> image = current(); image && show_)
            show_(*image);
}

void RecordingImagePanel::follow()
{
    const std::optional<RecordingImage> image = current();
    // Hides the widget two levels above the body, which leaves the header in view. This depends on
    // how RecordingPanelFrame nests the body: another nesting would hide a different widget.
    body_->parentWidget()->parentWidget()->setVisible(image.has_value());
    if (image && show_)
        show_(*image);
}

void RecordingImagePanel::build()
{
    // Gathers one refresh closure per slider or group of controls. It is local to build(), so a
    // control whose closure is added after show_ is made at the end would never be refreshed.
    std::vector<std::function<void(const RecordingImage&)>> shows;
    // Makes a labelled slider with its three connections to the overlay: `value` reads the field,
    // `text` words it and `store` writes it back. These are captured by value in the connections
    // and in the refresh closure, since both outlive build(); `shows` is borrowed, as this helper
    // runs only inside build().
    const auto slider = [this, &shows](QWidget* section, const QString& name, const QString& title, double low, double high,
                                       std::function<double(const RecordingImage&)> value,
                                       std::function<QString(double)> text,
                                       std::function<void(RecordingImage&, double)> store) {
        auto* row = new RecordingSliderRow(name, low, high, 0, section);
        QWidget* labelled = SidebarParts::labelled(title, row, section);
        section->layout()->addWidget(labelled);
        connect(row, &RecordingSliderRow::moved, this, [this, store](double v, bool dragging) {
            // The edit borrows `store` and `v`, so it has to run before change() returns and must
            // not be kept.
            change(dragging, [&](RecordingImage& image) { store(image, v); });
        });
        // Moves made while dragging leave the model's change open; letting go closes it here,
        // which is what makes the whole drag one undo step.
        connect(row, &RecordingSliderRow::released, this, [this] { model_.endChange(); });
        shows.push_back([row, value, text](const RecordingImage& image) { row->show(value(image), text(value(image))); });
        return row;
    };

    // File.
    QWidget* file = SidebarParts::section(tr("File"), body_);
    auto* pictureRow = new QWidget(file);
    auto* pictureLine = new QHBoxLayout(pictureRow);
    pictureLine->setContentsMargins(0, 0, 0, 0);
    pictureLine->setSpacing(10);
    auto* thumbnail = new Thumbnail(pictureRow);
    thumbnail->setObjectName(QStringLiteral("thumbnail"));
    pictureLine->addWidget(thumbnail);
    auto* naming = new QVBoxLayout;
    naming->setSpacing(4);
    auto* name = new QLabel(pictureRow);
    name->setObjectName(QStringLiteral("name"));
    QFont nameFont = BrandFonts::system(12, QFont::Normal, name->font());
    name->setFont(nameFont);
    name->setMinimumWidth(20);
    // With its width ignored by the layout, a long file name cannot widen the sidebar; the refresh
    // below shortens it in the middle instead, which keeps the extension readable.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* replace = new QPushButton(tr("Replace…"), pictureRow);
    replace->setObjectName(QStringLiteral("replace"));
    replace->setToolTip(tr("Choose another picture: its place, size and timing stay"));
    connect(replace, &QPushButton::clicked, this, [this] { ops::chooseReplacement(model_, image_); });
    naming->addWidget(name);
    naming->addWidget(replace, 0, Qt::AlignLeft);
    pictureLine->addLayout(naming, 1);
    file->layout()->addWidget(pictureRow);
    auto* missing = new QWidget(file);
    missing->setObjectName(QStringLiteral("missing"));
    auto* missingLine = new QHBoxLayout(missing);
    missingLine->setContentsMargins(0, 0, 0, 0);
    missingLine->setSpacing(6);
    const QColor orange(255, 149, 0);
    auto* warningIcon = new QLabel(missing);
    warningIcon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 12, orange, devicePixelRatioF()));
    missingLine->addWidget(warningIcon, 0, Qt::AlignTop);
    QLabel* warning =
        SidebarParts::caption(tr("This picture's copy is missing from the project: nothing is drawn. Use Replace… to choose it again."),
                              missing);
    QPalette warningInk = warning->palette();
    warningInk.setColor(QPalette::WindowText, orange);
    warning->setPalette(warningInk);
    missingLine->addWidget(warning, 1);
    file->layout()->addWidget(missing);
    shows.push_back([this, thumbnail, name, missing](const RecordingImage& image) {
        const QString shown = image.name.isEmpty() ? tr("Image") : image.name;
        // The first refresh comes from the constructor, before the label has been laid out, so its
        // width means little then. The floor of 120 keeps a readable part of the name.
        name->setText(name->fontMetrics().elidedText(shown, Qt::ElideMiddle, std::max(name->width(), 120)));
        const bool gone = pictureMissing(image);
        missing->setVisible(gone);
        // The test of `gone` comes first because the file name is dereferenced unchecked: it has a
        // value only when the picture is not missing.
        thumbnail->setPicture(gone ? QImage() : RecordingImageThumbnails::image(model_.url(), *image.packageFile()));
    });
    bodyColumn_->addWidget(file);

    // Position.
    QWidget* position = SidebarParts::section(tr("Position"), body_);
    auto* placeRow = new QWidget(position);
    auto* placeLine = new QHBoxLayout(placeRow);
    placeLine->setContentsMargins(0, 0, 0, 0);
    placeLine->setSpacing(12);
    auto* tiles = new QWidget(placeRow);
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    // The loop values are the place itself, and adding 1 turns them into grid cells: across 1 and
    // down -1 is "place-1--1", in row 0 and column 2.
    for (int down = -1; down <= 1; ++down)
        for (int across = -1; across <= 1; ++across) {
            auto* tile = new PlaceTile(tiles);
            tile->setObjectName(QStringLiteral("place-%1-%2").arg(across).arg(down));
            tile->setToolTip(placeLabel(across, down));
            tile->setAccessibleName(placeLabel(across, down));
            connect(tile, &QPushButton::clicked, this, [this, across, down] { ops::alignImage(model_, image_, across, down); });
            grid->addWidget(tile, down + 1, across + 1);
        }
    placeLine->addWidget(tiles, 0, Qt::AlignTop);
    placeLine->addWidget(SidebarParts::caption(tr("Or drag it on the preview; its corners resize it."), placeRow), 1,
                         Qt::AlignTop);
    position->layout()->addWidget(placeRow);
    bodyColumn_->addWidget(position);

    // Appearance.
    QWidget* look = SidebarParts::section(tr("Appearance"), body_);
    const auto longer = [](const RecordingImage& image) { return std::max(image.width, image.height); };
    // The slider stands for the longer side: an overlay of 0.5 by 0.25 reads "50 %", and moving it
    // to 100 % gives 1 by 0.5. When sized() returns none the overlay is left as it was.
    slider(look, QStringLiteral("size"), tr("Size"), 0.02, 2.0, longer, percent, [](RecordingImage& image, double v) {
        if (const std::optional<RecordingImage> next = sized(image, v))
            image = *next;
    });
    QCheckBox* keep = toggle(QStringLiteral("keepRatio"), tr("Keep ratio"), look);
    keep->setToolTip(tr("On, its corners keep the picture's proportions; off, they stretch it"));
    // The switches listen to clicked and not to toggled, because setChecked() in the refresh emits
    // toggled but not clicked. With toggled, each refresh that changes a box would write back to
    // the model.
    connect(keep, &QCheckBox::clicked, this, [this](bool on) { ops::keepImageRatio(model_, image_, on); });
    look->layout()->addWidget(keep);
    // The angle is stored in whole degrees, so the label and the stored value agree. Opacity below
    // is stored unrounded: 0.503 reads "50 %" but stays 0.503.
    slider(look, QStringLiteral("rotation"), tr("Rotation"), -180, 180, [](const RecordingImage& image) { return image.rotation; },
           degrees, [](RecordingImage& image, double v) { image.rotation = std::round(v); });
    slider(look, QStringLiteral("opacity"), tr("Opacity"), 0, 1, [](const RecordingImage& image) { return image.opacity; },
           percent, [](RecordingImage& image, double v) { image.opacity = v; });
    QCheckBox* flipAcross = toggle(QStringLiteral("flipHorizontally"), tr("Flip horizontally"), look);
    connect(flipAcross, &QCheckBox::clicked, this,
            [this](bool on) { change(false, [on](RecordingImage& image) { image.flipHorizontally = on; }); });
    look->layout()->addWidget(flipAcross);
    QCheckBox* flipDown = toggle(QStringLiteral("flipVertically"), tr("Flip vertically"), look);
    connect(flipDown, &QCheckBox::clicked, this,
            [this](bool on) { change(false, [on](RecordingImage& image) { image.flipVertically = on; }); });
    look->layout()->addWidget(flipDown);
    shows.push_back([keep, flipAcross, flipDown](const RecordingImage& image) {
        keep->setChecked(image.keepRatio);
        flipAcross->setChecked(image.flipHorizontally);
        flipDown->setChecked(image.flipVertically);
    });
    bodyColumn_->addWidget(look);

    // Timing.
    QWidget* timing = SidebarParts::section(tr("Timing"), body_);
    // A pointer to the member lets one helper serve both fades. Values are stored in tenths of a
    // second, so 1.26 becomes 1.3.
    const auto fade = [&](const QString& name, const QString& title, double RecordingImage::*field) {
        RecordingSliderRow* row = slider(timing, name, title, 0, 3, [field](const RecordingImage& image) { return image.*field; },
                                         seconds, [field](RecordingImage& image, double v) { image.*field = std::round(v * 10) / 10; });
        row->slider()->setAccessibleName(title);
        // The label is found by its object name, "value-" and the slider's name, so renaming
        // either side silently loses the fixed width. That width keeps the slider from shifting as
        // the text goes from "None" to "0.5 s".
        if (auto* value = row->findChild<QLabel*>(QStringLiteral("value-") + name))
            value->setFixedWidth(52);
    };
    fade(QStringLiteral("fadeIn"), tr("Fade in"), &RecordingImage::fadeIn);
    fade(QStringLiteral("fadeOut"), tr("Fade out"), &RecordingImage::fadeOut);
    auto* whole = new QPushButton(tr("Show for the whole video"), timing);
    whole->setObjectName(QStringLiteral("wholeVideo"));
    whole->setToolTip(tr("From the start of the recording to its end: a logo all along"));
    connect(whole, &QPushButton::clicked, this, [this] { ops::showImageForWholeVideo(model_, image_); });
    timing->layout()->addWidget(whole);
    timing->layout()->setAlignment(whole, Qt::AlignLeft);
    bodyColumn_->addWidget(timing);

    auto* remove = new QPushButton(tr("Delete this image"), body_);
    remove->setObjectName(QStringLiteral("delete"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    // Once the model reports the overlay gone, follow() hides the body, and this button with it.
    connect(remove, &QPushButton::clicked, this, [this] { ops::deleteImage(model_, image_); });
    bodyColumn_->addWidget(remove, 0, Qt::AlignLeft);
    bodyColumn_->addStretch(1);
    // Copies the closures, since the vector ends with build(). They hold plain pointers to the
    // controls, which are children of this panel and have to live as long as show_ is called.
    show_ = [shows](const RecordingImage& image) {
        for (const auto& show : shows)
            show(image);
    };
}
