/*
 * Gives the text inspector its hand-painted choice buttons, preset thumbnails and point-based
 * tooltips, and makes the painted parts of a view readable by assistive technologies. A view that
 * mixes in RecordingTextParts installs an accessibility factory, through which Qt gets a list
 * interface for that view. The list hands out one small interface a part, which holds just the
 * view and a number and asks accessibleParts() again on each query. The view must therefore have
 * its new state in place before it calls tellSelected() or tellChanged(), since listeners may read
 * it back at once.
 */
#include "editor/tracks/text/ui/recording_text_rows.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/tracks/text/recording_text_layout.h"
#include "editor/tracks/text/recording_text_picture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <map>

namespace RecordingTextThumbnails {

std::optional<QImage> image(RecordingTextStyle style)
{
    // The map is a plain static without a lock, so calls have to stay on one thread. It holds
    // finished pictures only: both failures below return before anything is stored.
    static std::map<RecordingTextStyle, QImage> made;
    if (const auto found = made.find(style); found != made.end())
        return found->second;
    RecordingTextLook look = RecordingTextStyles::look(style);
    look.size = 44;
    const RecordingTextLayout layout(RecordingTextStyles::label(style), look, QSizeF(1080, 1080));
    const std::optional<RecordingTextPicture> drawn = RecordingTextPicture::draw(layout);
    if (!drawn || drawn->image.isNull())
        return std::nullopt;
    // The drawing is made large and then halved with smooth filtering: one of 300 by 80 pixels is
    // kept as 150 by 40.
    QImage half = drawn->image.scaled(drawn->image.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    made.emplace(style, half);
    return half;
}

} // namespace RecordingTextThumbnails

// Meant to be called first in a view's event(): true means the event is dealt with and must not go
// on to the base class.
bool recordingTextHelp(QWidget* widget, QEvent* event, const std::function<QString(QPointF)>& helpAt)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = helpAt(help->pos());
    // An empty text takes down a tooltip still showing from another point of the same widget, and
    // the event counts as handled all the same.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, widget);
    return true;
}

namespace {

// A cast across to the mixin, which is no base of QWidget, so only dynamic_cast can find it at run
// time. The result is null for a widget without the mixin and for a null view.
const RecordingTextParts* partsOf(const QWidget* view)
{
    return dynamic_cast<const RecordingTextParts*>(view);
}

// One painted part: it asks its view for what it is each time, so it stays true as the parts
// change; a part past the view's last is invalid.
class TextPartAccessible final : public QAccessibleInterface {
public:
    // The number is a place in accessibleParts(), not the identity of what is shown there: after a
    // reorder the same interface describes whichever part now has that place.
    TextPartAccessible(QWidget* view, int part) : view_(view), part_(part) {}

    bool isValid() const override { return found().has_value(); }
    // A painted part has no QObject of its own, which is why the window and the parent below are
    // taken from the view.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        const std::optional<RecordingTextParts::Part> part = found();
        // Only the name is answered; other kinds of text, such as a description, come back empty,
        // as does the name of a part that is gone.
        return kind == QAccessible::Name && part ? part->name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const std::optional<RecordingTextParts::Part> part = found();
        // Part rectangles are in the view's coordinates while accessibility works in those of the
        // screen. A part is found only while the view lives, so view_ can be used here.
        return part ? QRect(view_->mapToGlobal(part->rect.topLeft()), part->rect.size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const std::optional<RecordingTextParts::Part> part = found();
        state.invalid = !part;
        state.selectable = true;
        state.selected = part && part->selected;
        return state;
    }

private:
    // Fetches the whole list and moves one entry out of it. With four parts, number 3 is the last
    // that is found and number 4 gives nothing, which makes the interface invalid.
    std::optional<RecordingTextParts::Part> found() const
    {
        const RecordingTextParts* parts = view_ ? partsOf(view_) : nullptr;
        if (!parts)
            return std::nullopt;
        std::vector<RecordingTextParts::Part> all = parts->accessibleParts();
        if (part_ < 0 || size_t(part_) >= all.size())
            return std::nullopt;
        return std::move(all[size_t(part_)]);
    }

    // Turns null when the view is destroyed, so an interface that a client still holds answers
    // with empty values.
    QPointer<QWidget> view_;
    int part_ = 0;
};

// The view as a list of its parts, each part's interface made when first asked for and kept
// with the view's.
class TextPartsAccessible final : public QAccessibleWidget {
public:
    explicit TextPartsAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::List) {}
    // The parts' interfaces were registered with Qt and are held by their ids, so they have to be
    // taken out of its registry here, along with the list.
    ~TextPartsAccessible() override
    {
        for (const QAccessible::Id id : made_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(partsOf(widget())->accessibleParts().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills the gap up to the index so that a place in made_ is always the part's number: with
        // two made, asking for part 4 makes 2, 3 and 4. Entries are not removed when parts go; the
        // bounds check above keeps them out of reach until the view has that many parts again.
        while (int(made_.size()) <= index)
            made_.push_back(
                QAccessible::registerAccessibleInterface(new TextPartAccessible(widget(), int(made_.size()))));
        return QAccessible::accessibleInterface(made_[size_t(index)]);
    }
    // Compares interface pointers, and gives -1 also for an interface made earlier whose number is
    // now past the view's last part.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto at = std::find_if(made_.begin(), made_.end(), [child](QAccessible::Id id) {
            return QAccessible::accessibleInterface(id) == child;
        });
        const int index = int(at - made_.begin());
        return at != made_.end() && index < childCount() ? index : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The part drawn on top: the last one there.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const std::vector<RecordingTextParts::Part> parts = partsOf(widget())->accessibleParts();
        // The test comes before the decrement, so the unsigned index visits 2, 1, 0 for three
        // parts and the loop is skipped for none.
        for (size_t i = parts.size(); i-- > 0;)
            if (parts[i].rect.contains(at))
                return child(int(i));
        return nullptr;
    }

private:
    // Mutable because child() is const in Qt's interface, yet makes the entries on demand.
    mutable std::vector<QAccessible::Id> made_;
};

// Qt offers its factories objects of many kinds; null declines those that are not widgets with the
// mixin.
QAccessibleInterface* textPartsAccessible(const QString&, QObject* object)
{
    auto* view = qobject_cast<QWidget*>(object);
    return view && partsOf(view) ? new TextPartsAccessible(view) : nullptr;
}

} // namespace

RecordingTextParts::RecordingTextParts()
{
    // The initialiser of a static local runs once, however many views are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(textPartsAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// The event says which flag changed, not its new value; the listener reads that from the part's
// state(). The same call therefore serves for a part selected and for one left. A number outside
// the list finds no element and sends nothing.
void RecordingTextParts::tellSelected(QWidget* view, int part)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    if (QAccessibleInterface* element = list ? list->child(part) : nullptr) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent told(element, changed);
        QAccessible::updateAccessibility(&told);
    }
}

void RecordingTextParts::tellChanged(QWidget* view)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent told(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&told);
}

RecordingTextChoice::RecordingTextChoice(Face face, QWidget* parent) : QToolButton(parent), face_(face)
{
    setCheckable(true);
    // Reached with the Tab key but not focused by a click, so clicking a choice leaves the
    // keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    // Tiles and style buttons share out the width of their row, while swatches keep the tool
    // button's own policy.
    if (face_ == Face::tile || face_ == Face::style)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RecordingTextChoice::setColours(const RecordingColour& from, const RecordingColour& to)
{
    from_ = from;
    to_ = to;
    update();
}

QSize RecordingTextChoice::sizeHint() const
{
    switch (face_) {
    case Face::colour:
        return {22, 22};
    case Face::gradient:
        return {34, 24};
    case Face::tile:
        return {60, 44};
    case Face::style:
        return {110, 46};
    }
    return {};
}

QFont RecordingTextChoice::labelFont() const
{
    // Shrunk with a little room to spare, so a name that fits never meets the tile's edge.
    return SidebarParts::tileLabelFont(font(), text(), width() - 8, 0.7);
}

// The measure uses the same font and the same width less 4 as the painting does, so the property
// agrees with the ellipsis. A tile 60 wide shrinks its name to fit 52 and cuts it only past 56.
void RecordingTextChoice::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    if (face_ == Face::tile)
        setProperty("labelCut", QFontMetricsF(labelFont()).elidedText(text(), Qt::ElideRight, width() - 4) != text());
}

// Tiles and style buttons may be squeezed down to 10 pixels wide, so a narrow sidebar doesn't
// force them to overflow; their height is fixed, and swatches don't shrink.
QSize RecordingTextChoice::minimumSizeHint() const
{
    return face_ == Face::tile || face_ == Face::style ? QSize(10, sizeHint().height()) : sizeHint();
}

// Paints without the base class, so the button's usual frame and background don't appear. Being
// checked shows in the accent outline, or for a tile in the face that paintTileFace() draws.
void RecordingTextChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    const bool chosen = isChecked();
    QColor faint = ink;
    switch (face_) {
    case Face::colour: {
        // The 20 pixel circle is drawn 1 pixel in on each side: an ellipse of 18 with a pen of 2
        // centred on its edge covers exactly 20, so the chosen outline isn't clipped.
        const QRectF circle(QPointF((width() - 20) / 2.0, (height() - 20) / 2.0), QSizeF(20, 20));
        QColor fill = from_.toColor();
        painter.setBrush(fill);
        faint.setAlphaF(0.2);
        painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        return;
    }
    case Face::gradient: {
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Whatever the preset's angle.
        QLinearGradient fill = corners_ ? QLinearGradient(box.topLeft(), box.bottomRight())
                                        : QLinearGradient(box.left(), box.center().y(), box.right(), box.center().y());
        fill.setColorAt(0, from_.toColor());
        fill.setColorAt(1, to_.toColor());
        faint.setAlphaF(0.15);
        painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 6, 6);
        return;
    }
    case Face::style: {
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        faint.setAlphaF(0.1);
        painter.setBrush(QColor::fromRgbF(0.22f, 0.22f, 0.22f));
        painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
        painter.drawRoundedRect(box, 7, 7);
        if (picture_.isNull()) {
            QFont font = BrandFonts::system(12, QFont::Normal, this->font());
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, text());
            return;
        }
        // Fits the picture within 34 high and the narrower of 108 and the box less 6. In a button
        // 110 wide the box is 108 and the limit 102, so a picture of 300 by 80 is drawn 102 by
        // 27.2.
        const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(std::min(108.0, box.width() - 6), 34),
                                                             Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), picture_);
        return;
    }
    case Face::tile:
        break;
    }
    SidebarParts::paintTileFace(painter, rect(), chosen, ink);
    const QFont font = labelFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double side = 16;
    // Centres the symbol, a gap of 3 and the name as one block. In a tile 44 high with a line
    // height of 13 the top is (44 - 16 - 3 - 13) / 2 = 6, so the name starts at 25.
    const double top = (height() - side - 3 - metrics.height()) / 2;
    Symbols::paint(painter, QRectF((width() - side) / 2, top, side, side), symbol_, ink);
    painter.setPen(ink);
    const QRectF line(2, top + side + 3, width() - 4, metrics.height());
    painter.drawText(line, Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, line.width()));
}
