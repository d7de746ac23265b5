/*
 * Checks what LinuxSystemInfo makes of the system's text files. The table tests write small files
 * into a temporary folder, build a fresh LinuxSystemInfo over those paths and compare its answers,
 * with null in a table standing for a file that is not there. A last test asks the running machine
 * itself, so it checks only what should hold on any machine and compares the login name with a
 * system tool's.
 */
#include "platform/linux/linux_system_info.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using platform::LinuxSystemInfo;

// A LinuxSystemInfo that reads its files from a folder of the test's own.
class LinuxSystemInfoTest : public testing::Test {
protected:
    QString path(const QString& name) const { return folder_.filePath(name); }

    // Writes `content` to the file `name`, or removes the file when `content` is null.
    void put(const QString& name, const char* content)
    {
        // Removing first matters when `content` is null: the file of an earlier table row would
        // otherwise still be there and answer for this one.
        QFile::remove(path(name));
        if (content)
            putBytes(name, QByteArray(content));
    }
    // The length comes from the QByteArray, so zero bytes reach the file too; put() takes a C
    // string and stops at the first one.
    void putBytes(const QString& name, const QByteArray& content)
    {
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    }

    // Builds a new object on each call, so an answer comes from the files as they stand now, not
    // from an earlier row. The two os-release paths are given in order of preference.
    LinuxSystemInfo info() const
    {
        return LinuxSystemInfo({path("product_name"),
                                path("model"),
                                {path("etc-os-release"), path("lib-os-release")},
                                path("cpuinfo")});
    }

private:
    QTemporaryDir folder_;
};

TEST_F(LinuxSystemInfoTest, ModelIsTheProductNameElseTheDeviceTreesModel)
{
    struct Case {
        const char* productName; // null: no file
        const char* deviceTreeModel;
        std::optional<QString> model;
    };
    // White space is cut off before the choice is made: "\n" counts as no product name, so the
    // third row falls through to the device tree's model, and the fourth, which has no such file,
    // gives no model at all.
    const std::vector<Case> cases{
        {"ThinkPad X1 Carbon Gen 9\n", nullptr, QStringLiteral("ThinkPad X1 Carbon Gen 9")},
        {"  Standard PC (Q35 + ICH9, 2009) \n", "Board",
         QStringLiteral("Standard PC (Q35 + ICH9, 2009)")},
        {"\n", "Pine64 PinePhone\n", QStringLiteral("Pine64 PinePhone")},
        {"\n", nullptr, std::nullopt},
        {"", "", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.productName ? test.productName : "(no product name)");
        put("product_name", test.productName);
        put("model", test.deviceTreeModel);
        EXPECT_EQ(info().model(), test.model);
    }
    // The device tree's strings end with a zero byte.
    put("product_name", nullptr);
    putBytes("model", QByteArray("Raspberry Pi 4 Model B Rev 1.4") + '\0');
    EXPECT_EQ(info().model(), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));
}

TEST_F(LinuxSystemInfoTest, SystemNameAndVersionComeFromOsRelease)
{
    struct Case {
        const char* etc; // null: no file
        const char* lib;
        const char* name;
        const char* version;
    };
    // The key decides, not its place in the file: the first row has VERSION_ID="12" ahead of
    // VERSION="12 (bookworm)" and still expects the latter. With no NAME the answer is "Linux",
    // and with no version key it is empty text.
    const std::vector<Case> cases{
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\nVERSION=\"12 (bookworm)\"\nID=debian\n",
         nullptr, "Debian GNU/Linux", "12 (bookworm)"},
        // A rolling distribution names a build, not a version.
        {"NAME=\"Arch Linux\"\nPRETTY_NAME=\"Arch Linux\"\nBUILD_ID=rolling\n", nullptr,
         "Arch Linux", "rolling"},
        {"NAME=Fedora\nVERSION_ID=40\n", nullptr, "Fedora", "40"},
        {"NAME='My OS'\nVERSION=\"1 \\\"Big\\\" \\\\ edition\"\n", nullptr, "My OS",
         "1 \"Big\" \\ edition"},
        // The first file that can be read is the one.
        {nullptr, "NAME=\"openSUSE Tumbleweed\"\nVERSION_ID=\"20240101\"\n", "openSUSE Tumbleweed",
         "20240101"},
        {"ID=minimal\n", "NAME=Ignored\nVERSION=1\n", "Linux", ""},
        {nullptr, nullptr, "Linux", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.etc ? test.etc : test.lib ? test.lib : "(no file)");
        put("etc-os-release", test.etc);
        put("lib-os-release", test.lib);
        EXPECT_EQ(info().systemName(), QString::fromUtf8(test.name));
        EXPECT_EQ(info().systemVersion(), QString::fromUtf8(test.version));
    }
}

TEST_F(LinuxSystemInfoTest, ProcessorKindNamesItsMakerAndTheArchitecture)
{
    struct Case {
        const char* cpuInfo; // null: no file
        const char* maker;   // "": none found
    };
    // Known codes become a maker's name, and unknown ones are still shown: a vendor_id as it
    // stands, an implementer code as "implementer 0x7a". With neither key there is no maker.
    const std::vector<Case> cases{
        {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n", "Intel"},
        {"processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD EPYC\n", "AMD"},
        {"processor\t: 0\nvendor_id\t: HygonGenuine\n", "Hygon"},
        {"vendor_id\t:   Shanghai  \n", "Zhaoxin"},
        {"vendor_id\t: SomeNewMaker\n", "SomeNewMaker"},
        {"processor\t: 0\nBogoMIPS\t: 108.00\nCPU implementer\t: 0x41\nCPU part\t: 0xd0b\n", "Arm"},
        {"CPU implementer\t: 0x61\n", "Apple"},
        {"CPU implementer\t: 0x51\n", "Qualcomm"},
        {"CPU implementer\t: 0x7a\n", "implementer 0x7a"},
        {"processor\t: 0\nhart\t\t: 1\nisa\t\t: rv64imafdc\n", ""},
        {"", ""},
        {nullptr, ""},
    };
    // The architecture is that of the machine running the test, so the expected text is put
    // together below: on x86_64 the first row gives "Intel (x86_64)", and a row without a maker
    // gives plain "x86_64".
    const QString architecture = QSysInfo::currentCpuArchitecture();
    ASSERT_FALSE(architecture.isEmpty());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.cpuInfo ? test.cpuInfo : "(no file)");
        put("cpuinfo", test.cpuInfo);
        const QString maker = QString::fromUtf8(test.maker);
        EXPECT_EQ(info().processorKind(),
                  maker.isEmpty() ? architecture : maker + " (" + architecture + ")");
    }
}

TEST(LinuxSystemInfo, TheMachinesOwnAnswers)
{
    const LinuxSystemInfo info;
    EXPECT_FALSE(info.systemName().isEmpty());
    EXPECT_EQ(info.machineKind(), QStringLiteral("Machine"));
    EXPECT_TRUE(info.processorKind().contains(QSysInfo::currentCpuArchitecture()))
        << info.processorKind().toStdString();
    // An empty list passes. An entry must not keep the underscore of a locale name such as fr_FR,
    // and the C locale is no language.
    for (const QString& language : info.preferredLanguages()) {
        EXPECT_FALSE(language.contains(QLatin1Char('_'))) << language.toStdString();
        EXPECT_NE(language, QStringLiteral("C"));
    }

    // The user database's name for this process's user, as the system's own tool tells it.
    QProcess id;
    id.start(QStringLiteral("/usr/bin/id"), {QStringLiteral("-un")});
    // This is also false when the program cannot be started, so a missing tool fails the test
    // here; only a tool that ran and returned non-zero leads to the skip.
    ASSERT_TRUE(id.waitForFinished());
    if (id.exitCode() != 0)
        GTEST_SKIP() << "this user has no entry in the user database";
    EXPECT_EQ(info.loginName(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
}

} // namespace
