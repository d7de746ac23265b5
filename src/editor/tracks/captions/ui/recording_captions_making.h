#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class RecordingCaptioning;
class RecordingEditorModel;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;

// The making of captions in the captions panel: what the recognition is, the language to
// recognise and what this computer can recognise, the sound to listen to, the words to
// recognise from the settings, and the button that starts the editor's captioning session, its
// progress with a way to cancel, and why the last run made nothing. Captions changed by hand
// are replaced only once the user says so. It follows the session and the model; every action
// goes to the session. Main thread.
class RecordingCaptionsMaking final : public QWidget {
    Q_OBJECT

public:
    RecordingCaptionsMaking(RecordingEditorModel& model, RecordingCaptioning& captioning,
                            QWidget* parent = nullptr);

    // Puts the making of captions into every captions panel, over the editor's own session.
    static void install();
    // What "Change…" does: opens the recorder settings where the words to recognise are.
    static void setShowSettings(std::function<void()> show);

    // The language menu's entries, (text, identifier), the divider as an empty pair (tests).
    std::vector<std::pair<QString, QString>> languageEntries() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void followLanguages();
    void followSources();
    void followState();
    void create();
    void askToReplace();

    RecordingEditorModel& model_;
    QPointer<RecordingCaptioning> captioning_;
    QLabel* explanation_ = nullptr;
    QComboBox* language_ = nullptr;
    QWidget* looking_ = nullptr;
    QLabel* languageNote_ = nullptr;
    QWidget* languageWarning_ = nullptr;
    QWidget* noSound_ = nullptr;
    QWidget* listenRow_ = nullptr;
    QComboBox* source_ = nullptr;
    QLabel* words_ = nullptr;
    QWidget* making_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* asking_ = nullptr;
    QLabel* askingText_ = nullptr;
    QWidget* failure_ = nullptr;
    QPushButton* openSettings_ = nullptr;
    QPushButton* create_ = nullptr;
    QLabel* firstTime_ = nullptr;
    QPointer<QMessageBox> replace_;
};
