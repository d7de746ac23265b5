#pragma once

#include "windows/screens.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// A plain-text description of the running program and its machine, for a user to paste into a
// support request: versions, system and machine, language and keyboard, displays, permissions,
// whether the event tap runs, the settings with personal values removed and the latest journal
// lines with the home folder, the user's name and the values of addresses' queries removed.
// Built on demand; stored nowhere.
namespace DiagnosticReport {

// What the report tells, gathered from the running program; each unreadable text is "?".
struct Facts {
    QString shortVersion = QStringLiteral("?");
    QString build = QStringLiteral("?");
    // "macOS", "Debian GNU/Linux"...
    QString systemName = QStringLiteral("?");
    QString systemVersion = QStringLiteral("?");
    // What the system calls a machine: "Mac", "Machine"...
    QString machineKind = QStringLiteral("Machine");
    QString model = QStringLiteral("?");
    QString processorKind = QStringLiteral("?");
    QString language = QStringLiteral("?");
    QString keyboardLayout = QStringLiteral("?");
    // The connected screens, as the installed Screens service lists them.
    QList<ScreenInfo> displays;
    // "accessibility yes", ... in the permissions' order.
    QStringList permissions;
    bool eventTapRunning = false;
    QString settingsSummary = QStringLiteral("(unavailable)");
    QStringList journalLines;
};

// The report of this program, now. Main thread only.
QString make();
// The facts of this program, now.
Facts gather();
// The report's text for the facts; journal lines are cleaned with `home` and `user`.
QString format(const Facts& facts, const QString& home, const QString& user);

// The settings tree as pretty JSON with sorted keys, personal values removed; "(unavailable)"
// when it cannot be written.
QString settingsSummary();
// The cleaned copy of a settings JSON value found under `key` ("" at the top and in arrays).
QJsonValue redact(const QJsonValue& value, const QString& key);
// A journal line with the values of addresses' queries hidden, then every occurrence of the
// home folder replaced by "~", then every occurrence of the user's name by "<user>".
QString cleanJournalLine(const QString& line, const QString& home, const QString& user);
// "1512×982 @2x".
QString displayEntry(const ScreenInfo& screen);

} // namespace DiagnosticReport
