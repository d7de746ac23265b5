/*
 * Sets the words and the button side by side in a child of the row. It does not watch the row's
 * size, so `place` has to be called again when the row's height changes.
 */
#include "editor/ui/rows/recording_row_hint.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

RecordingRowHint::RecordingRowHint(const QString& words, QWidget* row) : QWidget(row)
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* label = new QLabel(words, this);
    // The press passes the label and lands on the hint, a plain widget that ignores it, so Qt
    // hands it on to the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFont font = BrandFonts::system(10, QFont::Normal, label->font());
    label->setFont(font);
    TavelinColors::inkSecondary(label);
    add_ = new QPushButton(QCoreApplication::translate("RecordingText", "Add one at the playhead"), this);
    add_->setObjectName(QStringLiteral("hintAdd"));
    add_->setFont(font);
    add_->setFocusPolicy(Qt::NoFocus);
    line->addWidget(label);
    line->addWidget(add_);
}

void RecordingRowHint::place()
{
    // Takes the width from the contents before the height is fixed.
    adjustSize();
    setFixedHeight(30);
    // In a row 50 high the hint sits at y = 10; in one lower than 30 it stays at 0.
    move(int(RecordingTimelineScale::inset + 8), std::max(0, (parentWidget()->height() - 30) / 2));
}
