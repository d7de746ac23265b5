#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <map>
#include <memory>

class QEvent;
class QObject;
class RecordingEditorWindow;
struct RecordingProject;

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
    // The seconds a project's edited cut lasts, as the recordings library lists it.
    static double editedLength(const RecordingProject& project);

    RecordingEditorWindow* window(const QString& package) const;
    int count() const { return int(editors_.size()); }
    // Whether the application's key-down and left-click monitors are installed: while any
    // editor is open.
    bool watchingEvents() const { return keyMonitor_ != nullptr; }

private:
    void closed(RecordingEditorWindow* window);
    void watchEvents();
    void stopWatchingEvents();
    // The editor whose window an event is for; none for every other window of the program.
    RecordingEditorWindow* editorOf(const QObject* target) const;
    // Whether the key-down or left click for `editor` is used up; false hands it on.
    bool handleKey(RecordingEditorWindow& editor, QEvent& event);
    // Whether a key that may be a shortcut is the editor's to handle instead.
    bool claimsKey(RecordingEditorWindow& editor, QEvent& event) const;
    bool handleClick(RecordingEditorWindow& editor, QEvent& event);

    std::map<QString, std::unique_ptr<RecordingEditorWindow>> editors_;
    std::unique_ptr<QObject> keyMonitor_;
    std::unique_ptr<QObject> clickMonitor_;
    std::unique_ptr<QObject> wheelMonitor_;
};
