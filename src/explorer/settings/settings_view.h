#pragma once

#include <QWidget>

class QTabWidget;

// The explorer's settings window: General, Appearance and Keyboard Shortcuts tabs over
// `AppSettings::shared()`, 560 by 520 points, opening on the first tab. Every change takes
// effect at once; there is nothing to apply or cancel. Main thread only.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(QWidget* parent = nullptr);

    // Shows the one settings window of the program, making it the first time and bringing it
    // forward afterwards (what the settings command opens).
    static SettingsView* showShared();
    // The open settings window; none before the first `showShared` or after it was closed.
    static SettingsView* shared();

    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
};
