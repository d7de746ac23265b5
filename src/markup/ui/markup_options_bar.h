#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class MarkupAlignButton;
class MarkupModel;
class MarkupToolOptions;
class QAbstractButton;
class QPushButton;
class QScrollArea;

// The row between the markup editor's toolbar and its canvas: the colour swatches, a colour
// well and the screen colour sampler; the tool options; with the select tool and a selection,
// duplicate, bring to front, send to back and delete; the Style and Layers page toggles; and
// zoom out, the zoom percentage (a click fits the window) and zoom in. It scrolls sideways when
// it does not fit.
//
// Host: tell it the canvas's fit scale (`setFitScale`) and show the side page it asks for
// (`sidePanelChanged`); crop fields go in through toolOptions()->setCropFields.
class MarkupOptionsBar final : public QWidget {
    Q_OBJECT
public:
    enum class SidePanel { none, style, layers };

    struct Lists {
        QList<QColor> palette;
        QStringList emojis;
        // The font families offered; an absent one is the system font.
        QList<std::optional<QString>> fontNames;
    };

    MarkupOptionsBar(MarkupModel& model, Lists lists, QWidget* parent = nullptr);

    // "62 %": the scale shown.
    static QString zoomLabel(std::optional<double> zoom, double fitScale);

    void zoom(int by);
    void fitWindow();

    double fitScale() const { return m_fitScale; }
    void setFitScale(double scale);
    SidePanel sidePanel() const { return m_sidePanel; }
    void setSidePanel(SidePanel panel);
    void togglePanel(SidePanel panel);

    MarkupToolOptions* toolOptions() const { return m_toolOptions; }
    QWidget* selectionActions() const { return m_selectionActions; }
    QAbstractButton* zoomButton() const;
    QAbstractButton* panelButton(SidePanel panel) const;
    // The swatch of palette colour `index`.
    QAbstractButton* swatch(int index) const;

signals:
    void sidePanelChanged(MarkupOptionsBar::SidePanel panel);

private:
    void refresh();
    void pickScreenColour();

    MarkupModel& m_model;
    Lists m_lists;
    double m_fitScale = 1;
    SidePanel m_sidePanel = SidePanel::none;
    QScrollArea* m_scroll = nullptr;
    MarkupToolOptions* m_toolOptions = nullptr;
    QWidget* m_selectionActions = nullptr;
    QList<QAbstractButton*> m_swatches;
    QPushButton* m_well = nullptr;
    QPushButton* m_zoomLabel = nullptr;
    QAbstractButton* m_styleToggle = nullptr;
    QAbstractButton* m_layersToggle = nullptr;
};
