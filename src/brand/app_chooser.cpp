/*
 * Supplies application identifiers in two ways: from the programs now running, and from a choice
 * the user makes. A choice goes through one replaceable function shared by the whole process, with
 * a file dialog behind it when none is set. The list of running programs does not touch that
 * function and is read from the platform's workspace at each call.
 */
#include "brand/app_chooser.h"

#include "platform/platform.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Holds the shared chooser, made empty at first use. The reference lets setChooser replace what
// pick reads.
AppChooser::Chooser& installedAppChooser()
{
    static AppChooser::Chooser chooser;
    return chooser;
}

// The identifier a desktop entry gives its application: its file name without ".desktop".
std::optional<QString> desktopEntryChosen(QWidget* parent)
{
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // Qt lists the user's own folder first, so the last entry is the one of lowest precedence; the
    // home folder serves when there is none.
    const QString start = folders.isEmpty() ? QDir::homePath() : folders.last();
    const QString path = QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("MouseSections", "Choose an application"), start,
        QCoreApplication::translate("MouseSections", "Applications (*.desktop)"));
    if (path.isEmpty())
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    // The suffix has 8 characters: "editor.desktop" gives "editor", while a file named just
    // ".desktop" would give an empty identifier and is refused.
    if (!name.endsWith(QLatin1String(".desktop")) || name.size() == 8)
        return std::nullopt;
    return name.chopped(8);
}

} // namespace

QStringList runningAppIDs()
{
    const platform::Workspace& workspace = platform::Platform::current().workspace();
    // Entries with equal names keep the order in which the workspace reported them, as the sort is
    // stable.
    std::vector<std::pair<QString, QString>> named; // name, identifier
    for (const platform::RunningApplication& app : workspace.runningApplications()) {
        if (app.activationPolicy != platform::ActivationPolicy::regular || !app.bundleIdentifier)
            continue;
        const QString& id = *app.bundleIdentifier;
        const std::optional<platform::ApplicationLabel> label = workspace.applicationLabel(id);
        QString name = label ? label->name : id;
        // Only the sort key is shortened; the identifier handed back stays whole.
        name.remove(QLatin1String(".app"));
        named.emplace_back(std::move(name), id);
    }
    // Plain comparison of the characters: upper case before lower case, nothing localised.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList ids;
    ids.reserve(qsizetype(named.size()));
    for (const auto& [name, id] : named)
        ids << id;
    return ids;
}

namespace AppChooser {

std::optional<QString> pick(QWidget* parent)
{
    // An empty std::function tests as false, which leads to the dialog.
    if (const Chooser& chooser = installedAppChooser())
        return chooser(parent);
    return desktopEntryChosen(parent);
}

void setChooser(Chooser chooser)
{
    installedAppChooser() = std::move(chooser);
}

} // namespace AppChooser

