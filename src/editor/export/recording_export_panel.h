#pragma once

#include "editor/export/recording_export_estimate.h"
#include "editor/export/recording_exporter.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

class RecordingEditorModel;

// The model of the editor's export tab: the settings the user edits (remembered per format in
// the project), a size estimate and a still of the result kept up to date, and one export at a
// time to a file or to the clipboard, with a free-space check, a name that clashes with
// nothing, progress with the time left, cancelling, and a notice at the end. Main thread.
class RecordingExportPanel final : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { ready, exporting, done, failed };
        Kind kind = Kind::ready;
        double progress = 0;          // exporting
        std::optional<double> left;   // exporting: seconds, once known
        QString file;                 // done
        bool copied = false;          // done
        std::optional<QString> subtitles; // done
        QString message;              // failed
        bool operator==(const Phase&) const = default;
    };

    // What an export of the editor's current edit state with `settings` reads; none while the
    // editor has nothing to export.
    using JobMaker =
        std::function<std::optional<RecordingExportJob>(const RecordingEditorModel&, const RecordingExportSettings&)>;

    RecordingExportPanel(RecordingEditorModel* editor, JobMaker jobs, QObject* parent = nullptr);
    ~RecordingExportPanel() override;

    const RecordingExportSettings& settings() const { return settings_; }
    void setSettings(const RecordingExportSettings& settings);
    const std::optional<RecordingExportEstimate::Result>& estimate() const { return estimate_; }
    bool estimating() const { return estimating_; }
    const Phase& phase() const { return phase_; }
    const QImage& sample() const { return sample_; }
    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder);

    QSizeF outputSize() const;
    bool gifTooLong() const;
    bool canBeTransparent() const;
    bool hasCaptions() const;
    bool transparent() const { return settings_.transparent(!canBeTransparent()); }
    // The settings as an export uses them: no caption file for the clipboard.
    RecordingExportSettings exported() const;
    // An export runs and can be stopped.
    bool running() const { return bool(exporter_); }

    void measure();
    void makeSample();
    void editsChanged();
    // The export tab opened: a result or a failure shown from before gives way to a new export
    // with the last settings, and the estimate and the still are made anew.
    void opened();
    // The export tab closed with the editor still open: the estimate under way stops (an export
    // goes on).
    void hidden();
    void closed();
    void start();
    // Stops the running export ("Stop" in the confirmation); nothing without one.
    void stop();
    // The exported file of the `done` phase opened, or shown in the file manager; their
    // failures are only logged.
    void openExported();
    void revealExported();

    // The folder of clipboard exports.
    static QString clipboardFolder();
    static constexpr double longestGif = 120;
    static constexpr double estimateDelay = 0.6;
    // The longest side of the exported file's picture on its card.
    static constexpr int previewThumbnailPixels = 256;

signals:
    // Any of the published state above changed.
    void changed();

private:
    struct Outcome {
        std::optional<QString> file;
        RecordingExportError error;
        // The exported movie's first picture for its card, made on the export's thread.
        std::optional<QImage> thumbnail;
    };
    void setPhase(Phase phase);
    void progressed(double progress);
    void ended(const Outcome& outcome, const RecordingExportSettings& settings, bool subtitles);
    void finished(const QString& file, const RecordingExportSettings& settings, const std::optional<QString>& subtitles,
                  const std::optional<QImage>& thumbnail);
    void cancelEstimate();
    static QString initialFolder();
    static bool burnsCaptions(const RecordingExportSettings& settings);
    // Runs `work` on a thread of its own, which goes when the work ends. The panel waits for
    // its threads when it goes, so none paints or encodes after the window and the program.
    void runOff(std::function<void()> work);

    QPointer<RecordingEditorModel> editor_;
    QList<QPointer<QThread>> workers_;
    JobMaker jobs_;
    RecordingExportSettings settings_;
    std::optional<RecordingExportEstimate::Result> estimate_;
    bool estimating_ = false;
    Phase phase_;
    QImage sample_;
    QString folder_;

    platform::TimerId estimateTimer_ = platform::TimerId::none;
    std::shared_ptr<std::atomic<bool>> estimateCancelled_;
    std::shared_ptr<RecordingExporter> estimateExporter_;
    std::unique_ptr<RecordingExportWatchdog> estimateWatchdog_;
    quint64 estimateGeneration_ = 0;
    quint64 sampleGeneration_ = 0;

    std::shared_ptr<RecordingExporter> exporter_;
    std::unique_ptr<RecordingExportWatchdog> watchdog_;
    platform::TimePoint started_{};
    std::optional<platform::TimePoint> shownAt_;
};
