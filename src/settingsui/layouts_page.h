#pragma once

#include "settingsui/settings_pages.h"

#include <QPointer>

class LayoutStore;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SettingsListRows;
struct WindowLayout;

// The Window Layouts page: window memory's switch, the arrangement kept for the screens attached
// now (its name, when it was saved, saving and restoring it), the automatic restores, the
// desktops, the named layouts, the other screen set-ups, the applications left alone and the
// four shortcuts. It edits the settings and the layout store, and saves and restores through
// the window layer's operations (WindowLayouts). With window memory off it shows its switch
// alone. Main thread.
class LayoutsPage final : public SettingsPage {
    Q_OBJECT
public:
    LayoutsPage(const PageContext& context, LayoutStore& layouts, QWidget* parent = nullptr);

    // A name as one line: line breaks become spaces, then spaces and tabs at either end go.
    static QString oneLine(const QString& name);

    // "These screens": the name of the current set-up (absent without its profile), what is
    // saved (the row "Saved" with its value, or the line saying nothing is), and the buttons.
    QLineEdit* setupName() const { return setupName_; }
    QWidget* savedRow() const { return savedRow_; }
    QLabel* savedValue() const { return saved_; }
    QLabel* nothingSaved() const { return nothingSaved_; }
    QPushButton* saveNow() const { return saveNow_; }
    QPushButton* restore() const { return restore_; }
    // "Saved layouts": the field of the next name and its button; the rows' fields, in order.
    QLineEdit* newName() const { return newName_; }
    QLabel* newNameLabel() const { return newNameLabel_; }
    QPushButton* saveCurrent() const { return saveCurrent_; }
    QList<QLineEdit*> layoutNames() const;
    SectionCard* otherSetups() const { return otherSetups_; }
    SettingsListRows* ignoredApps() const { return ignoredApps_; }

private:
    void showSections(bool enabled);
    void showStore();
    void rebuildLayoutRows();
    void rebuildOtherSetups();
    void rename(const QString& layoutID, const QString& name);
    void renameSetup(const QString& setupID, const QString& name);
    void saveNamed();

    LayoutStore& layouts_;
    QList<SectionCard*> sections_;
    QLineEdit* setupName_ = nullptr;
    QWidget* setupNameRow_ = nullptr;
    QWidget* savedRow_ = nullptr;
    QLabel* saved_ = nullptr;
    QLabel* nothingSaved_ = nullptr;
    QPushButton* saveNow_ = nullptr;
    QPushButton* restore_ = nullptr;
    QWidget* layoutRows_ = nullptr;
    QVBoxLayout* layoutRowsLayout_ = nullptr;
    QStringList layoutIDs_;
    QLineEdit* newName_ = nullptr;
    QLabel* newNameLabel_ = nullptr;
    QPushButton* saveCurrent_ = nullptr;
    SectionCard* otherSetups_ = nullptr;
    QWidget* setupRows_ = nullptr;
    QStringList otherSetupIDs_;
    SettingsListRows* ignoredApps_ = nullptr;
};
