#pragma once

#include "platform/workspace.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MarkupModel;
class QWidget;

// A private folder for the pictures the editor hands to other programs (shared or dragged
// out): made afresh under the desktop's temporary folder, readable by the user alone, its files
// created only where no file (and no link) is; every file and the folder itself go when the
// folder object goes, at the latest as the program ends. Main thread only.
class MarkupHandoffFolder final {
public:
    // Under `parent`; the folder itself is made on the first write.
    explicit MarkupHandoffFolder(QString parent);
    ~MarkupHandoffFolder();
    MarkupHandoffFolder(const MarkupHandoffFolder&) = delete;
    MarkupHandoffFolder& operator=(const MarkupHandoffFolder&) = delete;

    // The program's folder, under the platform's temporary folder, emptied at exit.
    static MarkupHandoffFolder& shared();

    // Writes `data` as a new file named `name` (" (2)", " (3)"... before the extension when
    // that name is taken); its path, or nothing when the folder or the file cannot be made.
    std::optional<QString> write(const QByteArray& data, const QString& name);
    // Removes every file written here and the folder.
    void clear();

    // The folder, once made; empty before.
    const QString& path() const { return m_path; }

private:
    bool makeFolder();

    QString m_parent;
    QString m_path;
    QStringList m_files;
};

// Where the editor sends its framed picture: the picture with its visible annotations, in its
// framing at the model's point scale (the flattened picture when the framing gives nothing).
class MarkupExport final {
public:
    // What the actions reach outside the model; platformContext() gives the real ones.
    struct Context {
        // Asks where to save and writes (the type "png", "jpeg" or "pdf", or empty for both
        // pictures).
        std::function<void(const QImage&, QWidget* window, const QString& type)> savePanel;
        // Pins the picture near the window.
        std::function<void(const QImage&, QWidget* window)> pin;
        // The programs that open files of a MIME type, and opening a file with one of them.
        std::function<QList<platform::ApplicationChoice>(const QString& mimeType)> applications;
        std::function<bool(const QString& path, const QString& identifier)> openWith;
        // Opens the screenshot history window.
        std::function<void()> showHistory;
        // The folder of the files handed to other programs.
        MarkupHandoffFolder* handoff = nullptr;
    };
    static Context platformContext();

    explicit MarkupExport(Context context);

    static std::optional<QImage> framedPicture(MarkupModel& model);

    // Puts the framed picture on the pasteboard as PNG, one point per pixel. False when there
    // is no picture or no pasteboard to write.
    bool copy(MarkupModel& model) const;
    // With auto-save on, into the configured folder ("Saved to " and the folder's name in the
    // toast); otherwise, or when that fails, through the save panel.
    void save(MarkupModel& model, QWidget* window) const;
    // Through the save panel for one type ("png", "jpeg" or "pdf").
    void saveAs(MarkupModel& model, QWidget* window, const QString& type) const;
    // The framed picture as a new PNG file of the handoff folder, named by the file-name
    // pattern with the extension "png"; nothing when there is no picture or it cannot be
    // written.
    std::optional<QString> tempFile(MarkupModel& model) const;
    // Pins the framed picture; false when there is none.
    bool pin(MarkupModel& model, QWidget* window) const;

    const Context& context() const { return m_context; }

private:
    Context m_context;
};
