#pragma once

#include <QWidget>

class QListWidget;
class DiagnosticReportButton;
class QLabel;
class SettingsNavigator;

// The shell's settings window content: the list of pages beside the page the navigator
// shows. The pages themselves are still empty, but for the home page's diagnostic report.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(SettingsNavigator& navigator, QWidget* parent = nullptr);

    // The title of a page as the list shows it.
    static QString title(int paneIndex);

private:
    void showSection();

    SettingsNavigator& navigator_;
    QListWidget* list_ = nullptr;
    QLabel* heading_ = nullptr;
    DiagnosticReportButton* report_ = nullptr;
};
