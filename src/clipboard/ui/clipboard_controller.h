#pragma once

#include "platform/workspace.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class ClipboardHistory;
class ClipboardView;
class KeyablePanel;

// The clipboard history's picker: opens a 380 by 480 panel under the pointer with the history's
// card (ClipboardView), takes the keyboard while it is open (Return pastes the selected entry,
// Escape closes, Up and Down move the selection; every other key reaches the search field), and
// closes it again when an entry was pasted, giving the keyboard back to the program that was in
// front, or when the panel loses the keyboard, giving nothing back. The shell's own controller
// makes its history when the shell starts it; before that its picker only logs. Main thread only.
class ClipboardController : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF panelSize{380, 480};

    // A controller whose history `start` makes.
    ClipboardController();
    // A controller over `history` (already started by its maker).
    explicit ClipboardController(ClipboardHistory& history, QObject* parent = nullptr);
    ~ClipboardController() override;
    Q_DISABLE_COPY_MOVE(ClipboardController)

    // The installed instance, else the shell's own, made on first use and kept for the process.
    static ClipboardController& shared();
    // Installs `instance` (nullptr: the shell's own again); the caller keeps it.
    static void install(ClipboardController* instance);

    // Once, at the shell's start: makes the history over the process's settings and starts it
    // with its store in the settings folder (a test run keeps it in memory only, as it does the
    // settings). Later calls, and a controller made over a history, do nothing.
    virtual void start();
    // Whether the history keeps its entries in the encrypted store (a key was obtained).
    virtual bool hasStore() const;
    // Writes what the store has not saved yet; with `wait`, returns once it is written (the quit).
    virtual void writeUnsaved(bool wait);

    // Opens the panel, or closes it (giving the keyboard back) when it is open.
    virtual void toggle();
    void open();
    // Hides the panel; with `restoreFocus`, the program in front when it opened comes back.
    void close(bool restoreFocus);
    // Carries out a key of the open panel; true when it is the controller's (the key is then
    // consumed).
    bool handleKey(int key);

    bool isOpen() const;
    // Empties the history but for its pinned entries, which it then saves; the stand-in has
    // nothing to empty.
    void clearUnpinned();
    KeyablePanel* panel() const;
    ClipboardView* view() const;
    ClipboardHistory* history() const { return history_; }
    const std::optional<platform::RunningApplication>& previousApp() const { return previousApp_; }

    // The panel's frame in Qt's screen coordinates (y down) for a screen whose visible frame
    // (without the desktop's bars) is `visible` and the pointer at `pointer`: centred on the
    // pointer's x with its top 12 points below it, kept 8 points inside the left, right and top
    // edges and 60 points above the bottom; where both edges of an axis cannot hold, the right
    // and the top win.
    static QRectF panelFrame(const QRectF& visible, QPointF pointer);

signals:
    void opened();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(ClipboardHistory& history);
    void ensurePanel();
    std::optional<QRectF> placement() const;

    std::unique_ptr<ClipboardHistory> owned_; // the history `start` made
    ClipboardHistory* history_ = nullptr;
    QPointer<KeyablePanel> panel_;
    QPointer<ClipboardView> view_;
    std::optional<platform::RunningApplication> previousApp_;
    bool watching_ = false;
};
