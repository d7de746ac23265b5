#pragma once

#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace explorer_testing {

// A test of file work in a fresh temporary folder: the simulated desktop (virtual time,
// scripted folder events) with this machine's outside tools and, unless the simulated ones are
// asked for, its volumes, file copies, extraction writes and a freedesktop Trash of its own,
// installed for the test's duration. Whatever the test made read-only is made removable again
// at the end.
class ExplorerTest : public ::testing::Test {
public:
    enum class Backends {
        machine,   // this machine's volumes, file copies, extraction writes and a Trash
        simulated, // the simulated desktop's (scripted volumes, faults, its Trash folder)
    };

protected:
    explicit ExplorerTest(Backends backends = Backends::machine);
    ~ExplorerTest() override;

    platform::SimDesktop& desktop() { return *desktop_; }
    // The folder the test's files live in, and paths inside it.
    QString files() const { return files_; }
    QString path(const QString& relative) const;
    QString makeFile(const QString& relative, const QByteArray& contents = "x");
    QString makeFolder(const QString& relative);
    QString makeLink(const QString& relative, const QString& target);
    // The names in a folder (hidden ones too), sorted.
    QStringList entries(const QString& relativeFolder = QString()) const;
    QByteArray contents(const QString& relative) const;
    // The home Trash of the test's platform (of this machine's kind).
    QString trashFolder() const;

private:
    QTemporaryDir temporary_;
    QString files_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
};

// Makes every folder under `path` (and `path` itself) writable and searchable again.
void makeRemovable(const QString& path);

} // namespace explorer_testing
