/*
 * Puts the build or source folder, fixed at compile time by two string macros, before a relative
 * path.
 */
#include "support/test_paths.h"

namespace testing_support {

QString buildPath(QStringView relative)
{
    QString path = QStringLiteral(TAVELIN_TEST_BUILD_DIR "/");
    return path.append(relative);
}

QString sourcePath(QStringView relative)
{
    QString path = QStringLiteral(TAVELIN_TEST_SOURCE_DIR "/");
    return path.append(relative);
}

} // namespace testing_support
