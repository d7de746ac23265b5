#pragma once

#include <QString>
#include <QWidget>

class QMenu;
class QToolButton;
class RecordingEditorModel;

// Dims a row's widget to `opacity` while its track is hidden, and shows it whole again after.
void recordingRowDim(QWidget* widget, bool hidden, double opacity);

// The title cell of a row of spans: the track's symbol and name, a button that adds a span at
// the playhead and the track's menu, filled afresh each time it opens; dimmed to half while the
// track is hidden. A row says what differs in its look; its class fills the menu, adds the span
// and says whether the track is hidden, and calls `ready` once made.
class RecordingRowHeader : public QWidget {
    Q_OBJECT

public:
    QToolButton* addButton() const { return add_; }
    QToolButton* menuButton() const { return menu_; }
    // The track menu's items, as it opens.
    virtual void fillMenu(QMenu& menu) = 0;

protected:
    // How the name takes room when the cell is narrow: it takes its width where there is room
    // and shortens after the buttons have theirs, or it gives way first.
    enum class Title { whole, givesWay };
    struct Look {
        QString symbol;
        int symbolSize = 12;
        QString title;
        // The add button's tooltip and name, the menu button's tooltip and name.
        QString add;
        QString menuTip;
        QString menuName;
        Title titleRoom = Title::whole;
        // 30 points high at the top of the cell, however high the row is.
        bool topLine = false;
        // The add button 14 points square with a 12-point symbol, else at its own size with a
        // 14-point one; the menu button 16 points square, else at its own size, its symbol
        // `menuSymbol` points (0: the style's).
        bool smallAdd = false;
        bool smallMenu = false;
        int menuSymbol = 0;
    };

    RecordingRowHeader(RecordingEditorModel& model, const Look& look, QWidget* parent);

    // Fills the menu and follows the track's hiding from now on.
    void ready();
    virtual bool trackHidden() const = 0;
    virtual void addAtPlayhead() = 0;
    RecordingEditorModel& model() const { return model_; }

private:
    void follow();

    RecordingEditorModel& model_;
    QToolButton* add_ = nullptr;
    QToolButton* menu_ = nullptr;
};
