#pragma once

#include <QString>
#include <Qt>

class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The frame of a selected item's panel in the sidebar, laid in the panel itself: a head with
// the symbol and the bold title of what it shows and a button named "done" that goes back to
// the tabs, a line under the head, and below them a scroll area taking the rest, whose body is a
// column with 14 points of margins and 18 between its sections.
struct RecordingPanelFrame {
    struct Look {
        QString symbol;
        QString title;
        // The done button's text and tooltip.
        QString done;
        QString doneTip;
        Qt::ScrollBarPolicy scrollBar = Qt::ScrollBarAsNeeded;
    };

    RecordingPanelFrame(QWidget* panel, const Look& look);

    QPushButton* done = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
};
