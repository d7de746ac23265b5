#pragma once

#include <QString>
#include <QtGlobal>

// The Alt-Tab switcher. Until the feature exists, the stand-in logs "Alt-Tab: not available yet"
// and answers with nothing. Main thread only.
class AltTabController {
public:
    AltTabController() = default;
    virtual ~AltTabController() = default;
    Q_DISABLE_COPY_MOVE(AltTabController)

    // The installed instance, else the stand-in.
    static AltTabController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(AltTabController* instance);

    virtual void type(const QString& text);
    virtual void start(bool reverse, bool appsOnly);
    virtual void move(int by);
    virtual void moveRow(int by);
    virtual void commit();
    virtual void cancel();
    virtual void quitSelected();
    virtual void closeSelected();
    virtual void minimizeSelected();
    virtual void startSearch();
    virtual void backspace();
};
