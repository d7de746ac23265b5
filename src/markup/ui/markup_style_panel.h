#pragma once

#include "markup/framing.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QScrollArea>
#include <QUuid>

#include <functional>
#include <vector>

class MarkupModel;
class MarkupPanelToggle;
class PrefsStore;
class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

// A 32-point square button filled by its painter and outlined, thickly in the brand accent
// while selected.
class MarkupSwatch final : public QAbstractButton {
    Q_OBJECT

public:
    using Fill = std::function<void(QPainter&, const QRectF&)>;
    MarkupSwatch(Fill fill, const QString& help, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setFill(Fill fill);
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill fill_;
    bool selected_ = false;
};

// The side page that frames the screenshot: its background (none, a swatch, a gradient, any
// colour, a picture of the user's own or the desktop's wallpaper), the blur of a picture
// background, margin, corners, shadow, border and format, and the saved looks. Every control
// shows and edits the model's framing, which takes no undo step; the looks live in the
// screenshot settings, so every editor shares them.
class MarkupStylePanel final : public QScrollArea {
    Q_OBJECT

public:
    MarkupStylePanel(MarkupModel& model, PrefsStore& store, QWidget* parent = nullptr);

    // Nothing behind the picture and no margin, corners or shadow: the first background
    // chosen then also brings the starter margin, corners and shadow.
    static bool isBlank(const Framing& framing);
    // The slider rows' value texts.
    static QString blurText(double blur);
    static QString percentText(double value);
    static QString pointsText(double value);
    // The solid swatches' colours, in order.
    static const std::vector<RGBA>& solids();

    // What a swatch does: "none" changes only the background; any other background first
    // brings the starter values to a blank framing.
    void chooseBackground(const Framing::Background& background);
    // A colour from the colour well, as an sRGB colour background.
    void chooseColor(const QColor& color);
    // Asks for a picture file (window-modal) and uses it.
    void chooseImage();
    // Copies a picture file into the backgrounds folder and makes it the background; nothing
    // when the copy fails.
    void useImageFile(const QString& path);
    void removeStyle();

    // The "Save this look" dialog, its name filled with "My look" and the next number.
    void askLookName();
    QDialog* lookNameDialog() const { return naming_; }
    QLineEdit* lookNameField() const { return lookName_; }
    // Saves the model's framing as a new look under the name typed ("My look" when blank).
    void saveLook();
    void applyLook(const QUuid& id);
    // Makes the look the one every new screenshot gets, or no look when it already was.
    void toggleDefaultLook(const QUuid& id);
    void deleteLook(const QUuid& id);

    QList<MarkupSwatch*> swatches() const { return swatches_; }
    // The background each swatch of swatches() stands for, the colour well last.
    QList<Framing::Background> swatchValues() const;
    MarkupSwatch* colourWell() const { return well_; }
    QWidget* blurRow() const;
    QPushButton* removeButton() const { return remove_; }
    QPushButton* saveLookButton() const { return saveLook_; }
    // The value text of the slider row with that title ("Blur", "Margin", ...).
    QString shownValue(const QString& title) const;
    QSlider* slider(const QString& title) const;
    // The look rows' name buttons, in stored order.
    QList<QPushButton*> lookButtons() const;
    QList<MarkupPanelToggle*> lookStars() const;
    QList<MarkupPanelToggle*> lookTrashes() const;
    QLabel* looksNote() const { return looksNote_; }

private:
    struct SliderRow {
        QString title;
        QWidget* row = nullptr;
        QLabel* value = nullptr;
        QSlider* slider = nullptr;
        double low = 0;
        double high = 1;
        double Framing::*field = nullptr;
        std::function<QString(double)> shown;
    };

    void addSlider(QVBoxLayout* column, const QString& title, double Framing::*field, double low,
                   double high, std::function<QString(double)> shown);
    void change(const std::function<void(Framing&)>& edit);
    void refresh();
    void rebuildLooks();
    const SliderRow* row(const QString& title) const;

    MarkupModel& model_;
    PrefsStore& store_;
    QList<MarkupSwatch*> swatches_;
    QList<Framing::Background> values_;
    MarkupSwatch* well_ = nullptr;
    std::vector<SliderRow> sliders_;
    QButtonGroup* corners_ = nullptr;
    QButtonGroup* formats_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* saveLook_ = nullptr;
    QWidget* looksBox_ = nullptr;
    QVBoxLayout* looksRows_ = nullptr;
    QLabel* looksNote_ = nullptr;
    QDialog* naming_ = nullptr;
    QLineEdit* lookName_ = nullptr;
};
