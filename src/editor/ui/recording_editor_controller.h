#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <map>
#include <memory>

class RecordingEditorWindow;

// The one owner of the editor windows of the capture role: one window and model per package,
// keyed by the package's standardised path; opening an open package brings its window
// forward. It follows packages that move, and writes every waiting save at quit. Main thread
// only; tests may install a fake.
class RecordingEditorController {
public:
    RecordingEditorController();
    virtual ~RecordingEditorController();
    Q_DISABLE_COPY_MOVE(RecordingEditorController)

    // The installed instance, else the program's own.
    static RecordingEditorController& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(RecordingEditorController* instance);

    virtual void open(const QUrl& project, bool exportSheet);
    virtual void close(const QUrl& project);
    virtual void moved(const QString& from, const QString& to);
    // Every waiting save written, at most 2 s each; called once at quit.
    virtual void saveAll();

    RecordingEditorWindow* window(const QString& package) const;
    int count() const { return int(editors_.size()); }

private:
    void closed(RecordingEditorWindow* window);

    std::map<QString, std::unique_ptr<RecordingEditorWindow>> editors_;
};
