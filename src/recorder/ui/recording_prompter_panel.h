#pragma once

#include "platform/displays.h"
#include "platform/scheduler.h"
#include "recorder/recorder.h"
#include "recorder/recording_prompter_controller.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class RecordingPrompterModel;
class RecordingPrompterView;

// The teleprompter's floating panel: a small utility window above the others that does not take
// the focus from the program being recorded until the user clicks into its text.
class RecordingPrompterPanel final : public QWidget {
    Q_OBJECT
public:
    RecordingPrompterPanel(RecordingPrompterModel& model, platform::Scheduler& scheduler);

    RecordingPrompterView* view() const { return view_; }
    // Puts the whole window, the manager's frame included, on `frame` (Qt's coordinates).
    void place(const QRect& frame);
    // Whether the window system may give the panel the keyboard: only after a click into the
    // text editor or the reading page, until the panel loses the focus.
    bool takesKeyboard() const;

signals:
    // The user closed the panel with its close button.
    void closedByUser();
    // The panel moved or was resized by someone else than its own placement (`place`).
    void frameChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitFrame();
    void frameMoved();
    void takeKeyboard();

    RecordingPrompterView* view_ = nullptr;
    // Where the frame goes, until the manager's margins are known.
    std::optional<QRect> wanted_;
    // Where it was last placed, until someone else moves it.
    std::optional<QRect> placed_;
    // The panel sets its own frame now.
    bool fitting_ = false;
    bool watchingExposure_ = false;
};

// The capture role's one teleprompter: shows its panel on the recorded display (else the set-up
// panel's, else the one under the pointer) where the user left it there, lets Esc leave the
// text and settings pages, and passes the recorder's phases to the model while shown. Main
// thread.
class RecordingPrompterPanelController final : public QObject, public RecordingPrompterController {
    Q_OBJECT
public:
    struct Services {
        platform::Scheduler* scheduler = nullptr;
        // The display the recorder records, if any.
        std::function<std::optional<quint32>()> targetDisplay;
        // The set-up panel's display while it is shown.
        std::function<std::optional<platform::Display>()> setupScreen;
    };

    RecordingPrompterPanelController(RecordingPrompterModel& model, Services services,
                                     QObject* parent = nullptr);
    ~RecordingPrompterPanelController() override;

    bool isVisible() override { return visible_; }
    void show() override;
    void hide() override;

    // Each state the recorder reports; delivered on a later turn of the loop, with whether the
    // panel is shown then.
    void recorderChanged(RecordingBarState state);

    RecordingPrompterModel& model() { return model_; }
    RecordingPrompterPanel* panel() const { return panel_; }

signals:
    void visibilityChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void rememberPlace();
    void closedByUser();
    void setVisible(bool visible);
    void watchKeys(bool on);

    RecordingPrompterModel& model_;
    Services services_;
    QPointer<RecordingPrompterPanel> panel_;
    bool visible_ = false;
    bool placing_ = false;
    bool watchingKeys_ = false;
};

class LiveRecorder;
class RecordingPanelController;

// The capture role's teleprompter on the running platform: the model with its settings file,
// the panel's controller following `recorder`, installed as the process's teleprompter for as
// long as this object lives. Main thread.
class RecordingPrompterSetup final {
public:
    RecordingPrompterSetup(LiveRecorder& recorder, RecordingPanelController& setupPanel);
    ~RecordingPrompterSetup();
    Q_DISABLE_COPY_MOVE(RecordingPrompterSetup)

    RecordingPrompterPanelController& controller() { return *controller_; }

private:
    std::unique_ptr<RecordingPrompterModel> model_;
    std::unique_ptr<RecordingPrompterPanelController> controller_;
};
