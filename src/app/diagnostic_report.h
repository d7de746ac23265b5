#pragma once

#include "app/screens.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// A plain-text description of the running program and its machine, for a user to paste into a
// support request: versions, machine, language and keyboard, displays, permissions, whether the
// event tap runs, the settings with personal values removed and the latest journal lines with
// paths, addresses and the user's name removed. Built on demand; stored nowhere.
namespace DiagnosticReport {

// What the report tells, gathered from the running program; each unreadable text is "?".
struct Facts {
    QString shortVersion = QStringLiteral("?");
    QString build = QStringLiteral("?");
    QString systemVersion = QStringLiteral("?");
    QString model = QStringLiteral("?");
    QString processorKind = QStringLiteral("Intel");
    QString language = QStringLiteral("?");
    QString keyboardLayout = QStringLiteral("?");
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
// A journal line without the home folder, paths, addresses or the user's name.
QString cleanJournalLine(const QString& line, const QString& home, const QString& user);
// "1512×982 @2x".
QString displayEntry(const ScreenInfo& screen);

} // namespace DiagnosticReport
