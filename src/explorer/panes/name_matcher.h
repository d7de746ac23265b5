#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// The one rule by which a typed pattern matches a file name (filter, name search, archive
// search, folder compare).
namespace NameMatcher {

using Matcher = std::function<bool(const QString& name)>;

// A pattern with "*" or "?" matches whole names ("*" any run of characters, none included,
// "?" exactly one), ignoring case and accents. Any other pattern matches names that contain
// it, ignoring case but not accents. The pattern is taken as it is (not trimmed). The matcher
// may be used on any thread.
Matcher make(const QString& pattern);

// The text as compared without case and accents: decomposed, marks dropped, case folded.
QString folded(QStringView text);

// Whether `name` matches the whole wildcard `pattern` ("*", "?"), character by character.
bool matchesWildcard(QStringView pattern, QStringView name);

} // namespace NameMatcher
