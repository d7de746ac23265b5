#pragma once

#include <QString>

// The number of characters of `text` as its reader sees them: a letter with its marks, a pair of
// surrogates, an emoji sequence and a carriage return with its line feed each count once.
int graphemeCount(const QString& text);
// The first `count` of those characters of `text` (all of it when it has no more).
QString graphemeLeft(const QString& text, int count);
