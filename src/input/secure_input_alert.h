#pragma once

#include <QCoreApplication>
#include <QString>

// What the secure-input warning says: the application that keeps the keyboard in secure mode
// and whether restarting it can help, or "macOS" with the advice to lock and unlock.
struct SecureInputAlert {
    Q_DECLARE_TR_FUNCTIONS(SecureInputAlert)

public:
    QString appName;
    bool canRestart = false;

    // The warning's title.
    QString title() const;
    // Its body.
    QString message() const;
    // The main button's label: "Restart " and the application, else "OK".
    QString mainButton() const;

    bool operator==(const SecureInputAlert&) const = default;
};
