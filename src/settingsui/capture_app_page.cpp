/*
 * Shows the recording settings that belong to this program: the module switch, a section on the
 * separate capture program, and the recording shortcuts. The capture section has two forms, with
 * buttons when the program is installed and with a notice when it isn't; showInstalled swaps them
 * whenever a settings change brings a different answer.
 */
#include "settingsui/capture_app_page.h"

#include "brand/text_styles.h"
#include "core/capture_link.h"
#include "settings/prefs_store.h"
#include "settingsui/prefs_binding.h"

#include <QBoxLayout>
#include <QPushButton>

CaptureAppPage::CaptureAppPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::recording, context, parent)
{
    SettingsPages::addModuleSwitch(*this);

    app_ = addSection();
    app_->setObjectName(QStringLiteral("captureApp"));
    // Asked again at every change of the settings, as when the page is made.
    binder().follow([this](const AppPrefs&) { showInstalled(CaptureLink::isInstalled()); });

    // Whether or not the capture program is there: the shell's tap serves these shortcuts.
    if (context.actions.recordingShortcutRows && context.store) {
        // Made only when the context brings both the maker of the rows and a store to give it;
        // otherwise the page ends with the section above.
        shortcuts_ = addSection(tr("Shortcuts"));
        shortcuts_->setObjectName(QStringLiteral("recordingShortcuts"));
        for (QWidget* row : context.actions.recordingShortcutRows(*context.store))
            shortcuts_->addRow(row);
        shortcuts_->addCaption(tr("The same shortcut that started a recording stops it."));
    }
}

void CaptureAppPage::showInstalled(bool installed)
{
    // Settings change often and the answer seldom, so equal answers keep the rows. built_ lets the
    // first call through even when the answer equals installed_'s starting value.
    if (built_ && installed == installed_)
        return;
    built_ = true;
    installed_ = installed;
    app_->clearRows();
    // The old buttons went with the rows, so the pointers are cleared; they stay null in the form
    // without the program.
    open_ = nullptr;
    settings_ = nullptr;
    if (installed_) {
        app_->addCaption(tr("Tavelin Capture is a separate app. Its recording, editing and video "
                            "settings are in the app itself."));
        open_ = new QPushButton(tr("Open Tavelin Capture"));
        open_->setObjectName(QStringLiteral("openCapture"));
        settings_ = new QPushButton(tr("Tavelin Capture settings…"));
        settings_->setObjectName(QStringLiteral("captureSettings"));
        app_->addRow(SettingsStyle::buttonLine({open_, settings_}));
        // Both buttons go through CaptureLink and differ just in the place they name, the library
        // here and the settings below.
        connect(open_, &QPushButton::clicked, this,
                [] { CaptureLink::open(QStringLiteral("library")); });
        connect(settings_, &QPushButton::clicked, this,
                [] { CaptureLink::open(QStringLiteral("settings")); });
    } else {
        QLabel* missing = SettingsStyle::plainLabel(tr("Tavelin Capture isn't installed"));
        missing->setObjectName(QStringLiteral("notInstalled"));
        missing->setFont(TextStyles::font(TextStyle::headline, missing->font()));
        app_->addRow(missing);
        app_->addCaption(tr("Record the screen, a window or the camera, then edit the video: "
                            "zooms, captions, music. Install it with Tavelin's installer."));
    }
}
