/*
 * Builds a column of switches and one picker, each bound to an application setting by three
 * functions: one reads it, one writes it and one subscribes to its change signal. The tab keeps no
 * copy of a value, so the settings object is the single source and must outlive the tab.
 */
#include "explorer/settings/general_settings.h"

#include "explorer/app_settings.h"
#include "explorer/delete_key_action.h"
#include "explorer/settings/settings_form.h"
#include "platform/platform.h"
#include "platform/system_info.h"

#include <QBoxLayout>

GeneralSettings::GeneralSettings(AppSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings)
{
    QBoxLayout* form = SettingsForm::makeForm(this);
    AppSettings* s = &settings_;
    // Turns a change signal into the subscribing function a row expects. Called with the row's
    // refresh function, it connects the two with this tab as context, so the connection ends when
    // the tab is destroyed.
    const auto on = [this, s](auto signal) {
        return [this, s, signal](const std::function<void()>& show) {
            connect(s, signal, this, show);
        };
    };
    SettingsForm::addSwitch(
        form, tr("Start where I left off"), "reopenLastFolder",
        [s] { return s->reopenLastFolder(); }, [s](bool v) { s->setReopenLastFolder(v); },
        on(&AppSettings::reopenLastFolderChanged));
    SettingsForm::addSwitch(
        form, tr("Show hidden files and folders"), "showHidden", [s] { return s->showHidden(); },
        [s](bool v) { s->setShowHidden(v); }, on(&AppSettings::showHiddenChanged));
    SettingsForm::addSwitch(
        form, tr("Folders first"), "foldersFirst", [s] { return s->foldersFirst(); },
        [s](bool v) { s->setFoldersFirst(v); }, on(&AppSettings::foldersFirstChanged));
    SettingsForm::addSwitch(
        form, tr("Calculate folder sizes"), "calculateFolderSizes",
        [s] { return s->calculateFolderSizes(); }, [s](bool v) { s->setCalculateFolderSizes(v); },
        on(&AppSettings::calculateFolderSizesChanged));
    SettingsForm::addCaption(form, tr("Shows the total size of each folder in the Details view, "
                                      "computed in the background."));
    SettingsForm::addSwitch(
        form, tr("Open ZIP, 7z and RAR files like folders"), "openArchivesAsFolders",
        [s] { return s->openArchivesAsFolders(); }, [s](bool v) { s->setOpenArchivesAsFolders(v); },
        on(&AppSettings::openArchivesAsFoldersChanged));
    SettingsForm::addCaption(
        form, platform::Platform::current().systemInfo().isMac()
                  ? tr("Double-click shows what is inside without extracting it, like Windows. "
                       "Off: double-click extracts it, like the Finder.")
                  : tr("Double-click shows what is inside without extracting it, like Windows. "
                       "Off: double-click extracts it."));
    // The picker deals in indexes: reading casts the setting to int, writing looks the index up in
    // DeleteKeyAction::all. Each value must therefore equal its position in that array; choosing
    // index 1 stores all[1], which has to read back as 1.
    SettingsForm::addPicker(
        form, tr("Backspace key (⌫)"), "deleteKeyBehavior", deleteKeyOptions(),
        [s] { return int(s->deleteKeyBehavior()); },
        [s](int index) { s->setDeleteKeyBehavior(DeleteKeyAction::all[std::size_t(index)]); },
        on(&AppSettings::deleteKeyBehaviorChanged));
    SettingsForm::addCaption(
        form, platform::Platform::current().systemInfo().isMac()
                  ? tr("Forward delete (fn ⌫) always moves to the Trash, ⇧ fn ⌫ "
                       "deletes permanently.")
                  : tr("The Delete key always moves to the Trash, Shift+Delete deletes "
                       "permanently."));
    // The stretch takes the spare height, so the rows stay together at the top.
    form->addStretch(1);
}

QStringList GeneralSettings::deleteKeyOptions()
{
    // Built from the array that the picker's write function indexes, so a text and its case stay
    // at the same position.
    QStringList options;
    for (const DeleteKeyAction::Value action : DeleteKeyAction::all)
        options << DeleteKeyAction::label(action);
    return options;
}
