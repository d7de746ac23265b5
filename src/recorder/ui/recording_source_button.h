#pragma once

#include "settings/recording_prefs.h"

#include <QAbstractButton>
#include <QIcon>

#include <functional>
#include <optional>

class QToolButton;

// One tile of the set-up panel's row of sources: a rounded tile with a symbol and the source's
// title ("Camera only" for the camera) that records that kind when clicked, with a small chevron
// over its top right corner that opens the source's picker when the tile has one. The tile
// grows past its 86 points to show a title of two lines.
class RecordingSourceButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int minimumTileHeight = 86;

    RecordingSourceButton(RecordingKind kind, const QIcon& symbol, bool selected,
                          std::optional<QString> pickerHelp, std::function<void()> action,
                          std::function<void()> picker, QWidget* parent = nullptr);

    RecordingKind kind() const { return kind_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // "Camera only", or the kind's name.
    static QString title(RecordingKind kind);
    // The chevron, when the tile has a picker.
    QToolButton* pickerButton() const { return picker_; }
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont titleFont() const;
    // The title's height at that width, two lines at most.
    int titleHeight(int width) const;

    RecordingKind kind_;
    QIcon symbol_;
    bool selected_;
    bool hovering_ = false;
    QToolButton* picker_ = nullptr;
};
