/*
 * Lays out one swatch for each preset colour and reports clicks without deciding itself which
 * colour is current. A click emits the colour, and the outline moves when the owner answers
 * through showColour. Swatches are stored in preset order, which showColour relies on to pair them
 * by index.
 */
#include "editor/tracks/text/ui/recording_colour_palette.h"

#include "editor/tracks/text/ui/recording_text_rows.h"

#include <QGridLayout>

RecordingColourPalette::RecordingColourPalette(const QString& name, QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    grid->setAlignment(Qt::AlignHCenter);
    const std::vector<RecordingColour>& presets = RecordingColour::palette();
    for (int i = 0; i < int(presets.size()); ++i) {
        const RecordingColour colour = presets[size_t(i)];
        auto* swatch = new RecordingTextChoice(RecordingTextChoice::Face::colour, this);
        swatch->setObjectName(QStringLiteral("%1-%2").arg(name).arg(i));
        swatch->setColours(colour, colour);
        swatch->setAccessibleName(colour.hex());
        // Preset 10 lands in row 1, column 2.
        grid->addWidget(swatch, i / 8, i % 8);
        swatches_.push_back(swatch);
        connect(swatch, &QToolButton::clicked, this, [this, swatch, colour] {
            // Checked only once the palette is shown the colour.
            swatch->setChecked(!swatch->isChecked());
            emit chosen(colour);
        });
    }
}

void RecordingColourPalette::showColour(const RecordingColour& colour)
{
    const std::vector<RecordingColour>& presets = RecordingColour::palette();
    // A colour that equals no preset leaves every swatch unchecked.
    for (size_t i = 0; i < swatches_.size(); ++i)
        swatches_[i]->setChecked(presets[i] == colour);
}
