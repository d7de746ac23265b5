#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The program's one log, with two levels. Each message goes to the system log (subsystem: the
// program's identifier, or the suite prefix + ".tavelin" without one; category "app") and, outside
// test runs, as one line to the journal "Tavelin/tavelin.log" in the Logs folder, written in
// order on the "Tavelin.Log" queue. Outside test runs messages are echoed to standard error
// too. Logging never fails towards its caller.
namespace Log {

void info(const QString& message);
void error(const QString& message);

// True in an automated test run: no journal is written then.
bool isTestRun();

// The journal file; reading it creates its folder when missing.
QString journalPath();

// The last `count` journal lines, oldest first, across the journal and its predecessor.
// Read on the caller's thread, so lines still queued may be missing.
QStringList recentLines(int count);

// Waits until every line queued so far is in the journal.
void flush();

// Sends the messages of Qt's own logging (qInfo as info; qWarning and qCritical as errors),
// which the platform layer uses too, through this log, so they reach the journal as well;
// debug messages and fatal ones go on to the handler installed before. Returns that handler.
QtMessageHandler captureQtMessages();

} // namespace Log
