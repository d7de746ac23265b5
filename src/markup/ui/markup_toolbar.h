#pragma once

#include "markup/ui/markup_export.h"
#include "markup/ui/markup_toolbar_fit.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class MarkupModel;
class MarkupToolLabel;
class QAction;
class QHBoxLayout;
class QMenu;
class QScrollArea;

// The top row of the markup editor: one button per tool, then undo, redo, the image menu, read
// text, copy, save (a click saves, holding opens the PNG, JPG and PDF choices), pin, the share
// menu and the drag handle. It never wraps: when the labelled row does not fit its width it
// drops the labels, then folds buttons in a fixed order into a More menu, and below the row of
// every fold it scrolls sideways. Widths come from measuring every label in both modes.
//
// Host: give it the whole window's width. It changes the model through its operations and
// tells the host what it does not show itself: the shape gallery (`shapesRequested`, to show
// below the anchor), the resize sheet (`resizeRequested` with the picture's width), and the
// end of editing after a pin (`closeRequested`). The recognised text arrives in the model's
// `ocrText`. Main thread only.
class MarkupToolbar final : public QWidget {
    Q_OBJECT
public:
    MarkupToolbar(MarkupModel& model, MarkupExport::Context context, QWidget* parent = nullptr);
    ~MarkupToolbar() override;

    // The row in effect: labels and folds, or nothing when even every fold does not fit.
    std::optional<MarkupToolbarFit::Fit> fit() const { return m_fit; }
    const QHash<QString, double>& buttonWidths() const { return m_widths; }
    // The slots of the row shown, in order.
    const QList<MarkupToolbarFit::Slot>& shownSlots() const { return m_shown; }
    // The button of a slot in the row shown; null when that slot is not shown.
    MarkupToolLabel* button(const MarkupToolbarFit::Slot& slot) const;

    QMenu* moreMenu() const { return m_moreMenu.get(); }
    QMenu* imageMenu() const { return m_imageMenu.get(); }
    QMenu* saveMenu() const { return m_saveMenu.get(); }
    QMenu* shareMenu() const { return m_shareMenu.get(); }
    const MarkupExport& exporter() const { return m_export; }

    // The actions of the buttons.
    void copy();
    void save();
    void saveAs(const QString& type);
    void pin();
    void readText();
    // The data a drag out carries: the framed picture's PNG and its temporary file's address;
    // empty when there is no picture.
    std::unique_ptr<class QMimeData> dragData();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

signals:
    void shapesRequested(QWidget* anchor);
    void resizeRequested(int width);
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void measure();
    void refit();
    void buildRow();
    void buildMenus();
    void fillMoreMenu(const QList<MarkupToolbarFit::Item>& folded);
    void fillShareMenu(QMenu* menu);
    void updateStates();
    void startDrag();
    MarkupToolLabel* makeButton(const MarkupToolbarFit::Slot& slot, bool compact);

    MarkupModel& m_model;
    MarkupExport m_export;
    QHash<QString, double> m_widths;
    std::optional<MarkupToolbarFit::Fit> m_fit;
    bool m_built = false;
    QList<MarkupToolbarFit::Slot> m_shown;
    QList<QPair<MarkupToolbarFit::Slot, QPointer<MarkupToolLabel>>> m_buttons;
    QScrollArea* m_scroll = nullptr;
    std::unique_ptr<QMenu> m_moreMenu;
    std::unique_ptr<QMenu> m_imageMenu;
    std::unique_ptr<QMenu> m_saveMenu;
    std::unique_ptr<QMenu> m_shareMenu;
};
