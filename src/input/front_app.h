#pragma once

#include <QtGlobal>

#include <optional>

// Which program is in front. Until the feature exists, the stand-in logs "Front application: not
// available yet" and answers with nothing. Main thread only.
class FrontApp {
public:
    FrontApp() = default;
    virtual ~FrontApp() = default;
    Q_DISABLE_COPY_MOVE(FrontApp)

    // The installed instance, else the stand-in.
    static FrontApp& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(FrontApp* instance);

    virtual std::optional<qint64> pid();
    virtual std::optional<qint64> workspaceFrontmostPid();
};
