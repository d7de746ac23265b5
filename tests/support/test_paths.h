#pragma once

#include <QString>
#include <QStringView>

namespace testing_support {

// Paths in the build folder ("bin/x11_grab_peer", "screenshots") and in the checkout ("desktop").
// Only the small object behind these names the two folders, so the tests' own objects compile
// alike in every clone and another clone reuses them from the compiler cache.
QString buildPath(QStringView relative);
QString sourcePath(QStringView relative);

} // namespace testing_support
