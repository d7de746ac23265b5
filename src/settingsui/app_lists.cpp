/*
 * Builds list rows for applications from one accessor, which both reads the identifiers and,
 * through the binder, removes them.
 */
#include "settingsui/app_lists.h"

#include "brand/app_label.h"
#include "settings/app_prefs.h"
#include "settingsui/mouse_sections.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"

#include <QBoxLayout>
#include <QPushButton>

SettingsListRows* appListRows(PrefsBinder& page, std::function<QStringList&(AppPrefs&)> list,
                              QWidget* parent)
{
    // The accessor takes a tree it could change, hence the cast; it must only pick out the list.
    // The lambda returns a copy, as its deduced return type drops the reference.
    const auto ids = [list](const AppPrefs& config) {
        return list(const_cast<AppPrefs&>(config));
    };
    const auto build = [list](PrefsBinder& binder, QBoxLayout* lines, const QString& bundleID) {
        lines->setContentsMargins(0, 2, 0, 2);
        QWidget* row = lines->parentWidget();
        row->setObjectName(QStringLiteral("app"));
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        lines->addLayout(line);
        line->addWidget(new AppLabel(bundleID, row), 1);
        QPushButton* remove = SettingsStyle::removeButton({}, row);
        line->addWidget(remove);
        // Removes by value, not by position: from a, b, a, the button of either a leaves just b.
        // The binder is held by reference and must outlive the button.
        QObject::connect(remove, &QPushButton::clicked, remove, [&binder, list, bundleID] {
            binder.write([&](AppPrefs& config) { list(config).removeAll(bundleID); });
        });
    };
    return new SettingsListRows(page, ids, build, parent);
}
