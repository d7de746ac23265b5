#pragma once

#include "platform/scheduler.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QStackedWidget;
class QToolButton;
class RecordingPrompterModel;
class RecordingPrompterReading;

// The teleprompter panel's content: a bar (play or pause, back to the top, the page switch),
// the page (reading, text or settings) and a footer with the word count and reading time.
// Everything follows the model; nothing is kept here. Main thread.
class RecordingPrompterView final : public QWidget {
    Q_OBJECT
public:
    RecordingPrompterView(RecordingPrompterModel& model, platform::Scheduler& scheduler,
                          QWidget* parent = nullptr);

    // What the sliders write: whole points, and multiples of 5 words a minute.
    static double sizeFromSlider(double value);
    static double speedFromSlider(double value);
    // "150 words a minute".
    static QString speedText(double speed);

    QToolButton* playButton() const { return play_; }
    QToolButton* topButton() const { return top_; }
    QPlainTextEdit* editor() const { return editor_; }
    QSlider* sizeSlider() const { return size_; }
    QSlider* speedSlider() const { return speed_; }
    QLabel* footerSummary() const { return summary_; }
    QWidget* footerFollow() const { return follow_; }
    QLabel* cutNotice() const { return cutNotice_; }
    RecordingPrompterReading* reading() const { return reading_; }

private:
    QWidget* makeBar();
    QWidget* makeTextPage();
    QWidget* makeSettingsPage();
    QWidget* makeFooter();
    void refresh();
    void textEdited();

    RecordingPrompterModel& model_;
    QToolButton* play_ = nullptr;
    QToolButton* top_ = nullptr;
    QButtonGroup* pages_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    RecordingPrompterReading* reading_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QLabel* cutNotice_ = nullptr;
    QSlider* size_ = nullptr;
    QLabel* sizeValue_ = nullptr;
    QSlider* speed_ = nullptr;
    QLabel* speedValue_ = nullptr;
    QCheckBox* mirror_ = nullptr;
    QCheckBox* follows_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* follow_ = nullptr;
    bool refreshing_ = false;
};
