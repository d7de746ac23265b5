#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPainter;

// The frame every quick-settings page shares: its header (back button, title, an extra view,
// the power switch), the list that scrolls only when it is taller than 320 points, the hover
// highlight of the back button and the rows, and the rows themselves.

// Gives `widget` the rows' hover highlight: a rounded rectangle (6 points, the content colour
// at 10 %) behind it while the pointer is over it. Returns the widget.
QWidget* hoverFrameRadio(QWidget* widget);

// The header of a page: a 26-point back button, the title (shown as given), the extra view,
// a spacer and, when the page has one, the power switch in the brand's style. The switch shows
// what `read` answers and hands a flip to `write` without moving itself: it moves when the
// page calls refresh() after the service changed. 8 points below it.
class RadioHeader final : public QWidget {
    Q_OBJECT
public:
    struct Switch {
        std::function<bool()> read;
        std::function<void(bool on)> write;
    };

    RadioHeader(const QString& title, std::optional<Switch> power, std::function<void()> back,
                QWidget* parent = nullptr);

    // Places `extra` right after the title (replacing an earlier one; none removes it).
    void setExtra(QWidget* extra);
    // Shows the switch's reading again.
    void refresh();

    QCheckBox* powerSwitch() const { return switch_; }
    QAbstractButton* backButton() const { return back_; }

private:
    QHBoxLayout* row_;
    QAbstractButton* back_;
    QPointer<QWidget> extra_;
    QCheckBox* switch_ = nullptr;
    std::optional<Switch> power_;
};

// A list that shows its content whole while it is at most 320 points high and scrolls it in
// exactly 320 points when it is taller. The width follows the page.
class FittingScroll final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maximumHeight = 320;

    explicit FittingScroll(QWidget* parent = nullptr);

    // Takes `content` (owned from now on), replacing the previous one.
    void setContent(QWidget* content);
    // The content does not fit and scrolls.
    bool isScrolling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int contentHeight() const;
    // Sizes the content to the width and its rows' height, and the list to at most 320.
    void fit();
};

// A small spinning busy indicator, 16 points.
class RadioSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit RadioSpinner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int timer_ = 0;
    int step_ = 0;
};

// One row of a page's list: a symbol in a 20-point frame, the title on one line (with a
// caption line under it when given), a spacer, the busy indicator while busy, and small
// symbols at the trailing end. 5 points above and below, 6 at the sides; the whole row takes
// clicks and lights up under the pointer.
class RadioRow final : public QAbstractButton {
    Q_OBJECT
public:
    struct Mark {
        QString symbol;
        int side = 10;
        QColor color; // invalid: the secondary colour
    };
    struct Look {
        QString symbol;
        QColor symbolColor; // invalid: the content colour
        // A symbol drawn in part (the Wi-Fi bars): the share lit, 0...1; none draws it whole.
        std::optional<double> variable;
        QString title;
        QString caption;
        bool busy = false;
        QList<Mark> marks;
    };

    explicit RadioRow(Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    RadioSpinner* spinner_ = nullptr;
};

// Draws the symbol `name` in `rect`; with `variable`, only that share of a layered symbol (the
// Wi-Fi bars, from the centre out) in `color` and the rest faint.
void paintRadioSymbol(QPainter& painter, const QRectF& rect, const QString& name,
                      const QColor& color, std::optional<double> variable = std::nullopt);

// Lays `page` out as every page stands, 18 points inside: `header`, the list it returns, a
// spacer and, when `openSettings` is set, a divider (6 points above and below) and the link
// `linkText` running it.
FittingScroll* radioPageFrame(QWidget* page, RadioHeader* header, const QString& linkText,
                              std::function<void()> openSettings);

// The pages' texts: a section title (caption size, semibold, secondary colour, 8 points above
// and 2 below), a dimmed note (8 points above and below), a red failure line (6 points above),
// a divider, and a link-like button in the caption size. All plain text.
QWidget* radioSectionTitle(const QString& text, QWidget* parent);
QWidget* radioNote(const QString& text, QWidget* parent);
QWidget* radioFailure(const QString& text, QWidget* parent);
QAbstractButton* radioLink(const QString& text, QWidget* parent);
// The secondary colour of text on `widget`.
QColor radioSecondary(const QWidget* widget);
// A page row's symbol, 16 points in the text colour, centred in a frame 22 points wide.
QLabel* radioRowSymbol(const QString& name, QWidget* parent);
