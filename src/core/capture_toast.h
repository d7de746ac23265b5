#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// One notice of the toast: a message, optionally with a picture, a hint line under it and what a
// click on the card does.
struct ToastNotice {
    QImage image;
    QString message;
    std::optional<QString> hint;
    std::function<void()> onClick;
};

// The one transient notice of the whole program. Feature code calls it here; the panel that
// shows it (the screenshots' toast panel) installs itself at start-up, since widgets do not live
// in the core. Without a panel a notice goes to the log. In a test run the last message is kept
// for the test to read, whether a panel shows it or not. Main thread only.
class CaptureToast final {
public:
    // What shows the notices.
    class Presenter {
    public:
        Presenter() = default;
        Presenter(const Presenter&) = delete;
        Presenter& operator=(const Presenter&) = delete;
        virtual ~Presenter() = default;
        // Shows `notice`, replacing the one shown.
        virtual void present(const ToastNotice& notice) = 0;
        // Takes the notice shown away before its time; nothing when none shows.
        virtual void withdraw() {}
    };

    // Names one shown notice, for taking it away later.
    enum class Ticket : quint64 { none = 0 };

    static CaptureToast& shared();
    // Installs the panel (nullptr: back to the log); the caller keeps it.
    static void install(Presenter* presenter);
    // Back to the log, when `presenter` is the one installed.
    static void uninstall(const Presenter* presenter);

    Ticket show(const QString& message);
    // `image` may be null, `hint` and `onClick` empty.
    Ticket show(const QImage& image, const QString& message,
                const std::optional<QString>& hint = std::nullopt,
                std::function<void()> onClick = {});
    Ticket show(const ToastNotice& notice);
    // Takes away the notice `ticket` names when it is still the latest one shown: a notice
    // that outlived what it spoke of. A newer notice stays.
    void withdraw(Ticket ticket);

    // The last message shown in a test run, if any since the last clear.
    const std::optional<QString>& lastMessage() const { return lastMessage_; }
    void clearLastMessage() { lastMessage_.reset(); }

private:
    CaptureToast() = default;

    Presenter* presenter_ = nullptr;
    std::optional<QString> lastMessage_;
    Ticket latest_ = Ticket::none;
};
