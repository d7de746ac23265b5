/*
 * Draws the round marker of a transition and builds the panel that edits one. Each control writes
 * into transition_ first: choose() takes the kind from the radio buttons, slide() the length from
 * the slider. Both then call follow(), which brings the length row in line with the copy, before
 * apply_ gets it. The constructor sets the starting values before it connects the signals, so
 * opening the panel reports no change.
 */
#include "editor/ui/recording_transition_editor.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cmath>

namespace RecordingTransitionMarker {

QString symbol(RecordingTransition::Kind kind)
{
    switch (kind) {
    case RecordingTransition::Kind::crossfade:
        return QStringLiteral("circle.lefthalf.filled");
    case RecordingTransition::Kind::fadeThroughBlack:
        return QStringLiteral("circle.fill");
    case RecordingTransition::Kind::none:
        break;
    }
    // Kind none comes here, as would a value outside the enumeration.
    return QStringLiteral("plus");
}

QString toolTip(RecordingTransition::Kind kind)
{
    return kind == RecordingTransition::Kind::none
               ? QCoreApplication::translate("RecordingTransitionEditor", "Add a transition")
               : RecordingTransition::label(kind);
}

QString accessibleText(RecordingTransition::Kind kind)
{
    return QCoreApplication::translate("RecordingTransitionEditor", "Transition: %1").arg(RecordingTransition::label(kind));
}

void paint(QPainter& painter, const QRectF& rect, RecordingTransition::Kind kind, const QPalette& palette)
{
    const bool set = kind != RecordingTransition::Kind::none;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = palette.color(QPalette::WindowText);
    ring.setAlphaF(0.25f);
    painter.setPen(QPen(ring, 1));
    painter.setBrush(set ? Brand::accent() : palette.color(QPalette::Base));
    // Half a point in on each side, so the one-point pen, centred on the ellipse's edge, stays
    // within rect: a 16-point marker gets an ellipse 15 points across.
    painter.drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    // The symbol at 8 points, bold: drawn a little heavier than its square.
    const QRectF face(rect.center() - QPointF(4.5, 4.5), QSizeF(9, 9));
    Symbols::paint(painter, face, symbol(kind), set ? QColor(Qt::white) : palette.color(QPalette::PlaceholderText));
    painter.restore();
}

} // namespace RecordingTransitionMarker

namespace {

// The slider counts whole tenths, so these limits let it set 0.2 s to 2.0 s.
constexpr int shortest = 2; // tenths of a second
constexpr int longest = 20;

} // namespace

RecordingTransitionEditor::RecordingTransitionEditor(const RecordingTransition& transition, Apply apply, QWidget* parent)
    : QWidget(parent), transition_(transition), apply_(std::move(apply))
{
    setFixedWidth(280);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* title = new QLabel(tr("Transition"), this);
    title->setFont(TextStyles::font(TextStyle::headline, title->font()));
    column->addWidget(title);

    // The choice list is one item of the column, its buttons closer together.
    auto* choices = new QVBoxLayout;
    choices->setSpacing(6);
    column->addLayout(choices);
    kinds_ = new QButtonGroup(this);
    static constexpr std::array kinds{RecordingTransition::Kind::none, RecordingTransition::Kind::crossfade,
                                      RecordingTransition::Kind::fadeThroughBlack};
    for (const RecordingTransition::Kind kind : kinds) {
        auto* button = new QRadioButton(RecordingTransition::label(kind), this);
        button->setChecked(kind == transition_.kind);
        // The kind's number is the button's id, and the idToggled handler casts it back.
        kinds_->addButton(button, int(kind));
        choices->addWidget(button);
    }
    kinds_->setExclusive(true);
    connect(kinds_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Changing the choice toggles two buttons, the old one off and the new one on; only the
        // second names the new kind.
        if (on)
            choose(RecordingTransition::Kind(id));
    });

    lengthRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(lengthRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new QLabel(tr("Length"), lengthRow_));
    slider_ = new QSlider(Qt::Horizontal, lengthRow_);
    slider_->setRange(shortest, longest);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    // A duration that is not finite puts the slider at 5, which is 0.5 s. Others round to the
    // nearest tenth before the clamp: 0.74 s gives 7.4 and then 7, and 3 s gives 30, held at 20.
    // slide() is not connected yet, so this rounding leaves transition_.duration as it came.
    const double shown = std::isfinite(transition_.duration) ? transition_.duration * 10 : 5;
    slider_->setValue(std::clamp(int(std::lround(shown)), shortest, longest));
    slider_->setAccessibleName(tr("Length"));
    row->addWidget(slider_, 1);
    // In digits of one width, so the value does not shift while it changes.
    length_ = new QLabel(lengthRow_);
    length_->setFont(BrandFonts::equalDigits(length_->font()));
    length_->setFixedWidth(40);
    length_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(length_);
    column->addWidget(lengthRow_);

    // The keyboard starts on the chosen kind, where the arrow keys choose another.
    setFocusProxy(kinds_->checkedButton());
    connect(slider_, &QSlider::valueChanged, this, &RecordingTransitionEditor::slide);
    // slide() has stored the last value of the drag by now, so the release only hands the copy on.
    connect(slider_, &QSlider::sliderReleased, this, [this] { apply_(transition_); });
    follow();
}

QString RecordingTransitionEditor::lengthLabel(double duration)
{
    return QLocale().toString(duration, 'f', 1) + QStringLiteral(" s");
}

void RecordingTransitionEditor::choose(RecordingTransition::Kind kind)
{
    if (kind == transition_.kind)
        return;
    // Only the kind changes; the length stays, so going from a 0.7 s crossfade to none and on to a
    // fade through black keeps 0.7 s.
    transition_.kind = kind;
    follow();
    apply_(transition_);
}

void RecordingTransitionEditor::slide(int tenths)
{
    // Dividing by 10.0 keeps the fraction, 7 becoming 0.7; an integer division would give 0.
    transition_.duration = tenths / 10.0;
    follow();
    // A step from the keyboard is a gesture of its own; a drag hands on at its release.
    if (!slider_->isSliderDown())
        apply_(transition_);
}

void RecordingTransitionEditor::follow()
{
    lengthRow_->setEnabled(transition_.kind != RecordingTransition::Kind::none);
    length_->setText(lengthLabel(transition_.duration));
}
