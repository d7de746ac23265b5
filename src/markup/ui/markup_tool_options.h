#pragma once

#include "markup/markup_tool.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MarkupAlignButton;
class MarkupModel;
class MarkupTextOptions;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpinBox;

// The crop proportions pop-up: "Free", then every named ratio with its picture; it shows the
// model's ratio (Free for none or a ratio no entry matches within 0.0001) and sets it.
class MarkupCropRatioPicker final : public QWidget {
    Q_OBJECT
public:
    explicit MarkupCropRatioPicker(MarkupModel& model, QWidget* parent = nullptr);
    // -1 for Free, else the index of the ratio shown.
    int shownTag() const;
    QComboBox* popup() const { return m_popup; }
    // The tag the model's ratio calls for.
    static int tagFor(std::optional<double> ratio);
    // A ratio's picture in the colours of the palette's text: its button's text, and the
    // highlighted text where the list highlights its entry.
    static QIcon ratioIcon(std::optional<double> ratio, const QPalette& palette);

protected:
    void changeEvent(QEvent* event) override;

private:
    void update();
    void paintIcons();
    MarkupModel& m_model;
    QComboBox* m_popup = nullptr;
};

// The middle of the options bar: the controls of the current tool or of the selection. Text
// options while text is edited or selected, the crop proportions for the crop tool, the blur
// mode and strength for blurs, else the drawing row whose groups follow the tool and the
// selected annotation's kind. Style buttons change the current style and every selected
// annotation, as one undo step when any is selected. Rebuilt from the model's notifications.
class MarkupToolOptions final : public QWidget {
    Q_OBJECT
public:
    enum class Row { text, crop, blur, drawing };
    enum class Group {
        shapeLabel,
        arrowHeads,
        fill,
        dashed,
        counter,
        emoji,
        thickness,
        eraserHint,
        spotlightHint,
        selectionHint,
    };

    MarkupToolOptions(MarkupModel& model, QStringList emojis,
                      QList<std::optional<QString>> fontNames, QWidget* parent = nullptr);

    // Which row the model calls for, and the groups of the drawing row, in order.
    static Row rowFor(const MarkupModel& model);
    static QList<Group> groupsFor(const MarkupModel& model);

    Row row() const { return m_row; }
    // The widget of a group of the drawing row (shown or not).
    QWidget* group(Group group) const;
    // The blur row's strength part (the slider and its two symbols).
    QWidget* blurStrength() const { return m_blurStrength; }
    QWidget* blurRow() const { return m_blurRow; }
    QWidget* cropRow() const { return m_cropRow; }
    MarkupTextOptions* textOptions() const { return m_text; }
    // The crop fields of the host, placed at the end of the crop row.
    void setCropFields(QWidget* fields);
    // The style buttons of the drawing and blur rows, by their help text.
    MarkupAlignButton* styleButton(const QString& help) const;
    QSpinBox* counterStepper() const { return m_counter; }
    // The blur mode's segments: 0 pixelates, 1 draws a black box.
    QButtonGroup* blurMode() const { return m_blurMode; }

private:
    void rebuild();
    QWidget* makeGroup(Group group);
    MarkupAlignButton* addStyleButton(QHBoxLayout* layout, const QString& symbol,
                                      const QString& help);

    MarkupModel& m_model;
    QStringList m_emojis;
    Row m_row = Row::drawing;
    QList<QPair<Group, QWidget*>> m_groups;
    QList<MarkupAlignButton*> m_styleButtons;
    QWidget* m_drawingRow = nullptr;
    QWidget* m_blurRow = nullptr;
    QWidget* m_blurStrength = nullptr;
    QWidget* m_cropRow = nullptr;
    QHBoxLayout* m_cropLayout = nullptr;
    QPointer<QWidget> m_cropFields;
    MarkupTextOptions* m_text = nullptr;
    QButtonGroup* m_blurMode = nullptr;
    QSlider* m_blurSlider = nullptr;
    QSlider* m_thickness = nullptr;
    QWidget* m_thicknessPreview = nullptr;
    QSpinBox* m_counter = nullptr;
    QComboBox* m_emoji = nullptr;
    QLabel* m_shapeIcon = nullptr;
    QLabel* m_shapeTitle = nullptr;
    bool m_updating = false;
};
