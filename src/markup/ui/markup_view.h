#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QStringList>

#include <optional>

class MarkupModel;
class MarkupCanvas;
class MarkupStage;
class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

// The content of a markup editor window: from top to bottom the toolbar, the options bar and
// the canvas area (the picture at fit or zoom scale inside its framing, with the canvas on it),
// and optionally one side page on the canvas area's right. It owns the view state that the
// toolbar, the options bar, the side pages and the sheets share, and the fixed lists they offer.
//
// Host API for the editor's other widgets: the view does not make the toolbar, the options bar,
// the side pages or the sheets; their owners hand them in.
//   setToolbar(w)        the toolbar row, stretched across the top (the view takes ownership)
//   setOptionsBar(w)     the options bar, in a horizontal scroll area under the toolbar
//   addSidePanel(p, w)   the page shown on the right while sidePanel() is p, 280 points wide
//   showSheet(w)         a sheet over the window (a window-modal dialog when w is a QDialog,
//                        else a frameless panel centred on the view); hideSheet() dismisses it
// and reads: fitScale(), scale(), zoomBy(), sidePanel()/setSidePanel(), toolbarWidth(),
// optionsWidth(), colorPalette(), emojis(), fontNames(), canvas(). The signals tell the hosts
// when these change. The recognised-text sheet's owner listens to ocrRequested(). Main thread
// only.
class MarkupView final : public QWidget {
    Q_OBJECT

public:
    enum class SidePanel { style, layers };
    static constexpr int sidePanelWidth = 280;

    // `model` outlives the view (the window owns both).
    explicit MarkupView(MarkupModel& model, QWidget* parent = nullptr);
    ~MarkupView() override;

    MarkupModel& model() const { return model_; }
    MarkupCanvas& canvas() const { return *canvas_; }

    void setToolbar(QWidget* toolbar);
    void setOptionsBar(QWidget* optionsBar);
    void addSidePanel(SidePanel panel, QWidget* page);
    void showSheet(QWidget* sheet);
    void hideSheet();
    QWidget* sheet() const { return sheet_; }

    // The scale at which the whole framed canvas fits the canvas area, never above 1.
    double fitScale() const { return fitScale_; }
    // The canvas's current scale: the model's zoom, else fitScale().
    double scale() const;
    std::optional<SidePanel> sidePanel() const { return sidePanel_; }
    void setSidePanel(std::optional<SidePanel> panel);
    int toolbarWidth() const;
    int optionsWidth() const;
    // Whether the crop confirmation bar shows (the crop tool with a crop frame).
    bool cropBarShown() const;
    // The crop bar's actions: forget the frame (the tool stays crop); crop to it and, once the
    // frame is gone, choose the select tool.
    void cancelCrop();
    void confirmCrop();

    // One zoom step in (a positive step) or out from the current scale; a step that lands on
    // the fit scale fits again. Nothing past the first or last step.
    void zoomBy(int step);
    // The zoom that step gives from `zoom` (nothing: fit) at `fit`: the new zoom, nothing to
    // fit again, or no change at all (the outer nothing).
    static std::optional<std::optional<double>> zoomStep(std::optional<double> zoom, double fit,
                                                         int step);
    static const QList<double>& zoomSteps();

    // The colour swatches, the emoji and the font families the options offer (none: the
    // system font).
    static QList<QColor> colorPalette();
    static const QStringList& emojis();
    static const QList<std::optional<QString>>& fontNames();

signals:
    void fitScaleChanged(double scale);
    void sidePanelChanged();
    void toolbarWidthChanged(int width);
    void optionsWidthChanged(int width);
    // Recognised text arrived: the text sheet's owner shows it.
    void ocrRequested(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void updateCropBar();

    MarkupModel& model_;
    QHBoxLayout* toolbarRow_ = nullptr;
    QPointer<QWidget> toolbar_;
    QScrollArea* optionsScroll_ = nullptr;
    QScrollArea* area_ = nullptr;
    MarkupStage* stage_ = nullptr;
    MarkupCanvas* canvas_ = nullptr;
    QWidget* border_ = nullptr;
    QFrame* sideDivider_ = nullptr;
    QStackedLayout* sideStack_ = nullptr;
    QWidget* sideHolder_ = nullptr;
    QHash<int, QWidget*> sidePages_;
    std::optional<SidePanel> sidePanel_;
    QWidget* cropBar_ = nullptr;
    QPointer<QWidget> sheet_;
    double fitScale_ = 1;
    bool laying_ = false;
};
