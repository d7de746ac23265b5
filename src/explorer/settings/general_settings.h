#pragma once

#include <QWidget>

class AppSettings;

// The settings window's General tab: where a window starts, what panes list and how, how
// archives open and what Backspace does. Every control writes its setting at once and follows
// it when it changes elsewhere.
class GeneralSettings final : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSettings(AppSettings& settings, QWidget* parent = nullptr);

    // The texts of the Backspace picker, in the order of the cases; shown as they stand.
    static QStringList deleteKeyOptions();

private:
    AppSettings& settings_;
};
