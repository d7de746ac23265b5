#pragma once

#include "settingsui/settings_pane.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

// The form kit every settings page is made of: a scrolling column of section cards, each a
// header and rows. Texts a page hands in are shown as plain text, never as rich text or links:
// they may come from outside (application names, paths, versions).
namespace SettingsStyle {
// The secondary colour of captions and notes in `palette`.
QColor secondary(const QPalette& palette);
// A caption: plain text in the caption font and the secondary colour, wrapping.
QLabel* caption(const QString& text, QWidget* parent = nullptr);
// A caption in the small caption font: smaller than a caption, otherwise the same.
QLabel* smallCaption(const QString& text, QWidget* parent = nullptr);
// A label of plain text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// A label of plain text in the secondary colour.
QLabel* secondaryLabel(const QString& text, QWidget* parent = nullptr);
// A line of a card holding `widgets` side by side at its leading end (buttons, mostly).
QWidget* buttonLine(std::initializer_list<QWidget*> widgets, QWidget* parent = nullptr);
// A push button of the destructive role: its title in the destructive red of the lists' remove
// buttons.
QPushButton* destructiveButton(const QString& text, QWidget* parent = nullptr);
// A borderless button showing the "minus.circle" symbol that removes a list's row, with `help`
// as its hover help and accessible name ("Remove" when empty).
QPushButton* removeButton(const QString& help, QWidget* parent = nullptr);
} // namespace SettingsStyle

// Plain text in the secondary colour of whatever palette the window around it has.
class SecondaryLabel final : public QLabel {
    Q_OBJECT
public:
    explicit SecondaryLabel(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void follow();

    bool following_ = false;
};

// A card of the grouped form: an optional header above a rounded panel of rows, one under the
// other with a thin line between them.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    explicit SectionCard(const QString& header = {}, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    // A caption row after the control it explains.
    QLabel* addCaption(const QString& text);
    // The same in the small caption font.
    QLabel* addSmallCaption(const QString& text);
    QLabel* header() const { return header_; }
    int rowCount() const;
    // Takes every row away (a list section rebuilt).
    void clearRows();

private:
    QLabel* addCaptionLabel(QLabel* label);

    QLabel* header_ = nullptr;
    QFrame* panel_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

// A page: a scrolling column of section cards.
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    SectionCard* addSection(const QString& header = {});
    void addSection(SectionCard* card);
    // Puts a section (a card, or one made elsewhere) at place `index` of the column, at the end
    // when `index` is out of range.
    void insertSection(int index, QWidget* section);
    // How many sections the column holds.
    int sectionCount() const;

private:
    QVBoxLayout* column_ = nullptr;
};

// A title (and an optional caption under it) before a trailing control.
class LabelledRow : public QWidget {
    Q_OBJECT
public:
    LabelledRow(const QString& title, const QString& caption, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* captionLabel() const { return caption_; }

protected:
    // Puts `control` at the trailing end.
    void setControl(QWidget* control);
    QBoxLayout* line() const { return line_; }
    // The column of the title and caption, for more lines under them.
    QBoxLayout* texts() const { return texts_; }

private:
    QLabel* title_ = nullptr;
    QLabel* caption_ = nullptr;
    QBoxLayout* line_ = nullptr;
    QBoxLayout* texts_ = nullptr;
};

// A switch in the brand's style.
class ToggleRow final : public LabelledRow {
    Q_OBJECT
public:
    ToggleRow(const QString& title, const QString& caption = {}, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }

    // Why what the switch turns on does not work now (another program holds its keys), in a
    // line under the title; none when it works. `off`: none of it works, so "Off" stands in
    // the switch's place (the setting itself is kept).
    void setOffReason(const std::optional<QString>& reason, bool off);
    // The line shown, none when there is none.
    std::optional<QString> offReason() const;
    // Whether "Off" stands in the switch's place.
    bool showsOff() const;

private:
    QCheckBox* toggle_ = nullptr;
    QLabel* reason_ = nullptr;
    QLabel* off_ = nullptr;
};

// A pop-up menu of choices.
class PickerRow final : public LabelledRow {
    Q_OBJECT
public:
    PickerRow(const QString& title, const QStringList& choices, QWidget* parent = nullptr);

    QComboBox* picker() const { return picker_; }

private:
    QComboBox* picker_ = nullptr;
};

// A segmented control: one of a few labelled buttons, side by side, tinted with the accent.
class SegmentedRow final : public LabelledRow {
    Q_OBJECT
public:
    SegmentedRow(const QString& title, const QStringList& segments, QWidget* parent = nullptr);

    int index() const;
    // Shows segment `index` (none when out of range) without telling anyone.
    void setIndex(int index);
    QAbstractButton* segment(int index) const;

signals:
    // The user chose segment `index`.
    void indexChosen(int index);

private:
    QButtonGroup* group_ = nullptr;
};

// A slider over real values from `minimum` to `maximum` in steps of `step`, with the value
// written after it.
class SliderRow final : public LabelledRow {
    Q_OBJECT
public:
    using Format = std::function<QString(double)>;

    SliderRow(const QString& title, double minimum, double maximum, double step, Format format,
              QWidget* parent = nullptr);

    double value() const;
    // Puts the slider at the step nearest to `value` (clamped to the range), and writes the
    // clamped value itself after it, without telling anyone.
    void setValue(double value);
    // The value of step `index`.
    double valueAt(int index) const;
    // Shows the value in a box `width` points wide, at the box's trailing edge.
    void setValueBox(int width);
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return valueLabel_; }

signals:
    // The user moved the slider to `value`.
    void valueChosen(double value);

private:
    // Writes `shown`, else the slider's step, after the slider.
    void showValue(std::optional<double> shown = std::nullopt);

    double minimum_ = 0;
    double maximum_ = 1;
    double step_ = 1;
    Format format_;
    QSlider* slider_ = nullptr;
    QLabel* valueLabel_ = nullptr;
};

// A number with a stepper, its unit after it.
class StepperRow final : public LabelledRow {
    Q_OBJECT
public:
    StepperRow(const QString& title, int minimum, int maximum, int step,
               const QString& suffix = {}, QWidget* parent = nullptr);

    QSpinBox* stepper() const { return stepper_; }

private:
    QSpinBox* stepper_ = nullptr;
};

// A state: a status symbol, a title with a detail under it, and something at the trailing end
// (a word or a button).
class StatusRow final : public LabelledRow {
    Q_OBJECT
public:
    StatusRow(const QString& title, const QString& detail, QWidget* parent = nullptr);

    // The symbol of the brand's catalogue drawn in `color` before the title.
    void setStatus(const QString& symbol, const QColor& color);
    const QString& statusSymbol() const { return symbol_; }
    void setTrailing(QWidget* widget);

private:
    QLabel* icon_ = nullptr;
    QString symbol_;
    QWidget* trailing_ = nullptr;
};

// The master switch at the head of a page: the page's title over one line saying what the
// feature does and an optional note, beside a switch.
class ModuleSwitch final : public SectionCard {
    Q_OBJECT
public:
    ModuleSwitch(SettingsPane pane, const QString& caption,
                 const std::optional<QString>& detail = std::nullopt, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }
    void setDetail(const std::optional<QString>& detail);
    QLabel* detailLabel() const { return detail_; }

private:
    QCheckBox* toggle_ = nullptr;
    QLabel* detail_ = nullptr;
};

// A title before a value in plain text (a path, a version), shown whole (never shortened).
class ValueRow final : public LabelledRow {
    Q_OBJECT
public:
    ValueRow(const QString& title, const QString& value, QWidget* parent = nullptr);

    QLabel* valueLabel() const { return value_; }

private:
    QLabel* value_ = nullptr;
};
