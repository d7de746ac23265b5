#pragma once

#include "recorder/recording_area_editor.h"
#include "recorder/recording_bar.h"
#include "settings/recording_prefs.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QSpacerItem;
class QToolButton;
class PrefsStore;

class RecordingOverlayController;
namespace platform {
struct Display;
}

// The countdown's window: a dark circle with the number in white inside the brand gradient's
// ring, and "Esc cancels" under it; transparent around them. Esc calls `onEscape` and goes no
// further. 200 × 230 points. For accessibility one element, "Recording in 3".
class RecordingCountdownWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize size{200, 230};

    explicit RecordingCountdownWindow(QWidget* parent = nullptr);

    void setNumber(qint64 number);
    qint64 number() const { return number_; }
    std::function<void()> onEscape;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint64 number_ = 0;
};

// The floating control bar's content, 420 × 48: the red stop pill with the elapsed time (or
// "Saving…"), "Paused" while paused, and the microphone, pause, start over, delete and "More"
// buttons, or the "More" menu in their place. What it shows comes from RecordingBarLook; a
// click on an enabled control calls its handler. The pill's spoken value follows the state
// (an accessibility value-change event each time it changes).
class RecordingControlBarView final : public QWidget {
    Q_OBJECT
public:
    enum class Control : std::uint8_t {
        stop,
        microphone,
        pause,
        restart,
        discard,
        more,
        hide,
        openRecorder,
        closeMenu
    };
    struct Handlers {
        std::function<void()> stop;
        std::function<void()> toggleMicrophone;
        std::function<void()> pauseOrResume;
        std::function<void()> restart;
        std::function<void()> discard;
        // "Hide this bar" and "Open the recorder", after the menu closed.
        std::function<void()> hideBar;
        std::function<void()> openRecorder;
    };

    explicit RecordingControlBarView(Handlers handlers, QWidget* parent = nullptr);

    void setInput(const RecordingBarLook::Input& input);
    const RecordingBarLook& look() const { return look_; }
    bool menuOpen() const { return more_; }
    // Where a control stands (empty when it is not shown), for clicks and tests.
    QRectF controlRect(Control control) const;
    // Acts as a click on the control would; nothing when it is disabled or not shown.
    void click(Control control);
    // The control's help, shown as its tooltip ("Stop (same shortcut as to start)", "Pause"...).
    QString help(Control control) const;
    // The controls shown now, left to right: the stop pill, then the icons or the menu.
    QList<Control> shownControls() const;
    // Whether a shown control answers a click.
    bool isEnabled(Control control) const { return enabled(control); }
    // The catalogue symbol a control shows now ("mic.slash.fill" while muted...); empty for the
    // controls shown as words.
    QString symbol(Control control) const;
    // What assistive tools read for a control: its name, and the stop pill's spoken state.
    QString spokenName(Control control) const;
    QString spokenValue(Control control) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool enabled(Control control) const;
    void refresh();

    Handlers handlers_;
    RecordingBarLook::Input input_;
    RecordingBarLook look_;
    bool more_ = false;
};

// The "Ready to record" card of the pre-recording overlay: the target's name and pixel size in a
// dark pill, whether it is ready, the close button, the start button with the recording style
// under its menu, the countdown, the camera switch (not for the camera alone), the microphone
// switch (off for a GIF, which has no sound) and "Same area as last time" when offered. Its
// choices are the recording settings, written at once. 320 points wide. Main thread.
class RecordingOverlayCard final : public QWidget {
    Q_OBJECT
public:
    RecordingOverlayCard(RecordingOverlayController* controller, PrefsStore* store,
                         QWidget* parent = nullptr);

    // Shows the controller's and the settings' state again.
    void refresh();

    QPushButton* startButton() const { return start_; }
    QToolButton* closeButton() const { return close_; }
    QToolButton* styleButton() const { return style_; }
    QComboBox* countdown() const { return countdown_; }
    QCheckBox* camera() const { return camera_; }
    QCheckBox* microphone() const { return microphone_; }
    // The symbol that labels the camera or microphone switch now ("video.slash"...).
    QString switchSymbol(const QCheckBox* toggle) const;
    QPushButton* sameAreaButton() const { return sameArea_; }
    QString header() const;
    // Whether the countdown stands over the switches, the card lacking the width for a row.
    bool optionsStacked() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void edit(const std::function<void(RecordingPrefs&)>& change);
    RecordingPrefs prefs() const;
    void arrangeOptions();

    QPointer<RecordingOverlayController> controller_;
    QPointer<PrefsStore> store_;
    QLabel* header_ = nullptr;
    QToolButton* close_ = nullptr;
    QPushButton* start_ = nullptr;
    QToolButton* style_ = nullptr;
    QComboBox* countdown_ = nullptr;
    QCheckBox* camera_ = nullptr;
    QCheckBox* microphone_ = nullptr;
    QLabel* cameraSymbol_ = nullptr;
    QLabel* microphoneSymbol_ = nullptr;
    QPushButton* sameArea_ = nullptr;
    QBoxLayout* options_ = nullptr;
    QSpacerItem* optionsGap_ = nullptr;
    bool refreshing_ = false;
};

// The pre-recording overlay's content over a whole display: everything but the target dimmed,
// the target edged in violet, the area's handles and, while it is drawn, its size; the ready
// card next to the target with its start and close buttons and "Same area as last time". Input
// goes to the controller, in its coordinates (y up).
class RecordingOverlayView final : public QWidget {
    Q_OBJECT
public:
    // `store`: the settings the card's choices go to; none: its options only show the defaults.
    explicit RecordingOverlayView(RecordingOverlayController* controller,
                                  PrefsStore* store = nullptr, QWidget* parent = nullptr);

    RecordingOverlayCard* card() const { return card_; }
    // The camera's live picture of a camera recording, which the view takes and keeps over
    // the target, beneath the card.
    void setCameraPreview(QWidget* preview);
    QWidget* cameraPreview() const { return preview_; }
    // What the screen showed under the overlay, drawn beneath it where the window system
    // blends no translucent windows with what lies behind; null: nothing beneath.
    void setBackdrop(const QImage& picture);

    // The overlay's own drawing into a widget of `size` (y down): everything but the target
    // dimmed, the target edged in violet, the area's handles, and `sizeLabel` beside the area
    // when it is not empty (while it is dragged).
    static void paintOverlay(QPainter& painter, QSize size, const std::optional<QRectF>& target,
                             const RecordingAreaEditor& editor, RecordingKind kind,
                             const QString& sizeLabel);

    // The pointer's shape at a point: a crosshair to draw or at a corner, resize arrows on an
    // edge's handle, a hand inside the area (closed while it moves), an arrow elsewhere.
    Qt::CursorShape cursorAt(QPointF widgetPoint) const;
    // The card's frame in the overlay's coordinates (y up); empty while an area is dragged.
    QRectF cardFrame() const;
    // The card's buttons, in the widget's coordinates.
    QRectF startButton() const;
    QRectF closeButton() const;
    QRectF sameAreaButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF toOverlay(QPointF widgetPoint) const;
    QRectF toWidget(const QRectF& overlayRect) const;
    bool onCard(QPointF widgetPoint) const;
    // Places the card next to the target, hidden while an area is dragged.
    void placeCard();
    void showCursor(QPointF widgetPoint);

    QPointer<RecordingOverlayController> controller_;
    RecordingOverlayCard* card_ = nullptr;
    QPointer<QWidget> preview_;
    QImage backdrop_;
};

// The overlay's own window over its display: left alone by the window manager (whose docks
// would stay above a window of its own), above everything, taking the keyboard once it is on
// screen, and out of the recording. It follows the overlay to another display and goes, out of
// the privacy register first, when the overlay closes. Main thread.
class RecordingOverlayWindow final : public QWidget {
    Q_OBJECT
public:
    // `frame`: where a display stands in the window system's coordinates; `backdrop`: the
    // picture of a display to draw beneath the overlay (null where translucency is blended).
    RecordingOverlayWindow(RecordingOverlayController& controller,
                           std::function<QRect(const platform::Display&)> frame,
                           PrefsStore* store = nullptr,
                           std::function<QImage(const platform::Display&)> backdrop = {});
    ~RecordingOverlayWindow() override;

    RecordingOverlayView* view() const { return view_; }
    void present();

private:
    void place();
    // Lends the keyboard to a question over the overlay, or takes it back with the focus.
    void holdFocus(bool take);
    void takeKeyboard();
    void takeDown();

    QPointer<RecordingOverlayController> controller_;
    std::function<QRect(const platform::Display&)> frame_;
    std::function<QImage(const platform::Display&)> backdrop_;
    RecordingOverlayView* view_ = nullptr;
    bool keyboardHeld_ = false;
    // The keyboard is lent to a question standing over the overlay.
    bool lent_ = false;
    bool takenDown_ = false;
};
