#pragma once

#include "quicksettings/focus_model.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class FittingScroll;
class RadioHeader;

// One Focus mode's row: its symbol on a circle (the brand colour when on), its name and "On"
// while it is on; the whole row takes clicks and lights up under the pointer.
class FocusRow final : public QAbstractButton {
    Q_OBJECT
public:
    FocusRow(FocusMode mode, QWidget* parent = nullptr);

    const FocusMode& mode() const { return mode_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FocusMode mode_;
};

// The quick settings' Focus page: the modes Control Centre lists, each row switching its mode,
// a busy indicator in the header while a read or press runs (the rows wait meanwhile), "No
// Focus found." when a read found none without failing, and the model's failure in red. Each
// showing asks for a fresh read. It keeps no state of its own. Main thread.
class FocusPage final : public QWidget {
    Q_OBJECT
public:
    FocusPage(FocusModel& focus, std::function<void()> back,
              std::function<void()> openSettings = {}, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    FocusModel& focus_;
    RadioHeader* header_;
    FittingScroll* scroll_;
};
