#include "platform/linux/linux_system_info.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using platform::LinuxSystemInfo;

TEST(LinuxSystemInfo, ModelIsTheProductNameTrimmed)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("product_name"));
    struct Case {
        const char* content; // null: no file
        std::optional<QString> model;
    };
    const std::vector<Case> cases{
        {"ThinkPad X1 Carbon Gen 9\n", QStringLiteral("ThinkPad X1 Carbon Gen 9")},
        {"  Standard PC (Q35 + ICH9, 2009) \n", QStringLiteral("Standard PC (Q35 + ICH9, 2009)")},
        {"\n", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.content ? test.content : "(no file)");
        QFile::remove(file);
        if (test.content) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(test.content);
        }
        EXPECT_EQ(LinuxSystemInfo(file).model(), test.model);
    }
}

TEST(LinuxSystemInfo, SystemVersionLanguagesAndLoginName)
{
    const LinuxSystemInfo info;
    EXPECT_FALSE(info.systemVersion().isEmpty());
    for (const QString& language : info.preferredLanguages()) {
        EXPECT_FALSE(language.contains(QLatin1Char('_'))) << language.toStdString();
        EXPECT_NE(language, QStringLiteral("C"));
    }

    // The user database's name for this process's user, as the system's own tool tells it.
    QProcess id;
    id.start(QStringLiteral("/usr/bin/id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished());
    if (id.exitCode() != 0)
        GTEST_SKIP() << "this user has no entry in the user database";
    EXPECT_EQ(info.loginName(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
}

} // namespace
