#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class DiagnosticReportButton;
class QLabel;
class SettingsNavigator;

// The shell's settings window content: the list of pages beside the page the navigator
// shows. The pages themselves are still empty, but for the home page's diagnostic report and,
// on the keyboard pages, the shortcuts another program holds (not available here).
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    // `makeReport` gives the Home page's diagnostic report.
    SettingsView(SettingsNavigator& navigator, std::function<QString()> makeReport,
                 QWidget* parent = nullptr);

    // The title of a page as the list shows it.
    static QString title(int paneIndex);
    // One line per shortcut the shell could not take, on the pages that list shortcuts.
    static QStringList unavailableLines();

private:
    void showSection();

    SettingsNavigator& navigator_;
    QListWidget* list_ = nullptr;
    QLabel* heading_ = nullptr;
    DiagnosticReportButton* report_ = nullptr;
    QLabel* unavailable_ = nullptr;
};
