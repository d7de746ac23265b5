#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct SavedWindow;
struct WindowLayout;

// Saved window layouts, per screen set-up and per program. Until the feature exists, the stand-in
// logs "Window layouts: not available yet" and answers with nothing. Main thread only.
class WindowLayouts {
public:
    WindowLayouts() = default;
    virtual ~WindowLayouts() = default;
    Q_DISABLE_COPY_MOVE(WindowLayouts)

    // The installed instance, else the stand-in.
    static WindowLayouts& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(WindowLayouts* instance);

    virtual void saveAll();
    virtual void restoreAll(bool quiet);
    virtual void cycle();
    virtual void saveFrontApp();
    virtual void restoreFrontApp();
    // Adds a named layout of every window at the front of the store's named layouts.
    virtual void saveNamed(const QString& name);
    // Restores `layout` for every program, with its toast.
    virtual void restoreNamed(const WindowLayout& layout);
    // The windows of every eligible program, or of the one named by `app`.
    virtual QList<SavedWindow> capture(const std::optional<QString>& app);
    // Puts live windows back into `windows` (every eligible program, or only `app`), and back on
    // their saved desktops when `desktops` is set. Answers how many windows were moved plus how
    // many were handed to desktop moves.
    virtual int restore(const QList<SavedWindow>& windows, const std::optional<QString>& app,
                        bool desktops);
};
