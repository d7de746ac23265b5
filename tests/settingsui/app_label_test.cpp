/*
 * Puts an application into a workspace, builds an AppLabel for its identifier and reads back the
 * name and icon the label ends up with. The label's child widgets are looked up by object name, so
 * the tests see what is drawn as well as what name() reports. Most tests use the simulated
 * workspace that belongs to the fixture's desktop; one installs a LinuxWorkspace in its place,
 * reading a desktop entry written under the test's root folder. The last test uses the same
 * fixture to check which running programs runningAppIDs() offers and in what order.
 */
#include "brand/app_label.h"
#include "brand/elided_line.h"
#include "platform/linux/linux_workspace.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "settingsui/app_lists.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

// Also the base name of the .desktop file in the Linux test, where the identifier has to match the
// entry's id.
const QString viewerId = QStringLiteral("org.example.Viewer");

QImage square(const QColor& color)
{
    // A new QImage holds undefined pixels until fill() runs. One flat colour keeps the middle
    // pixel the same after the label scales 64 x 64 down to its 20 x 20 icon.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The colour in the middle of the label's icon.
QColor iconCentre(AppLabel& label)
{
    // Depends on the object name "icon": findChild() returns null for any other name, and the
    // result is used at once.
    const QPixmap pixmap = label.findChild<QLabel*>(QStringLiteral("icon"))->pixmap();
    const QImage image = pixmap.toImage();
    // A null image has no pixel to read, so an invalid QColor is returned instead; it equals none
    // of the expected colours and the comparison fails cleanly.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

QString shownName(AppLabel& label)
{
    // The text after shortening, which can differ from label.name(), the full name.
    return label.findChild<ElidedLine*>(QStringLiteral("name"))->shownText();
}

class AppLabelTest : public testing_support::SimDesktopTest {
protected:
    platform::SimWorkspace& workspace() { return desktop().workspace(); }
};

TEST_F(AppLabelTest, AnInstalledApplicationShowsItsNameAndIconAndFollowsChangesWhenShownAgain)
{
    // Set before the label is built, because the checks below expect the label to know the
    // application from its first showing.
    workspace().setInstalledApplication(
        viewerId, platform::ApplicationLabel{QStringLiteral("Viewer"), square(Qt::red)});
    AppLabel label(viewerId);
    label.resize(300, 24);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_TRUE(label.isInstalled());
    EXPECT_EQ(label.name(), QStringLiteral("Viewer"));
    EXPECT_EQ(shownName(label), QStringLiteral("Viewer"));
    EXPECT_EQ(iconCentre(label), QColor(Qt::red));
    EXPECT_EQ(label.findChild<QLabel*>(QStringLiteral("icon"))->size(), QSize(20, 20));

    // Renamed, then removed: the next time the row is shown.
    workspace().setInstalledApplication(
        viewerId, platform::ApplicationLabel{QStringLiteral("Picture Viewer"), square(Qt::blue)});
    // show() on a widget that is already visible does nothing, so the label has to be hidden first
    // to be shown again and look up the new name.
    label.hide();
    label.show();
    EXPECT_EQ(label.name(), QStringLiteral("Picture Viewer"));
    EXPECT_EQ(iconCentre(label), QColor(Qt::blue));

    // An empty optional takes the application away; the label then falls back to the identifier as
    // its name.
    workspace().setInstalledApplication(viewerId, std::nullopt);
    label.hide();
    label.show();
    EXPECT_FALSE(label.isInstalled());
    EXPECT_EQ(label.name(), viewerId);
}

TEST_F(AppLabelTest, AnUnknownIdentifierShowsAQuestionMarkAndTheIdentifier)
{
    // This label is never shown, so the lookup has to have happened by the end of its
    // construction.
    AppLabel label(QStringLiteral("com.example.Missing"));
    EXPECT_FALSE(label.isInstalled());
    EXPECT_EQ(label.name(), QStringLiteral("com.example.Missing"));
    const QPixmap icon = label.findChild<QLabel*>(QStringLiteral("icon"))->pixmap();
    EXPECT_FALSE(icon.isNull()) << "the question-mark symbol";
}

TEST_F(AppLabelTest, ARunningProgramOfTheSimulatedDesktopIsInstalled)
{
    // Only addRunning() is called, with no setInstalledApplication(): a running program alone must
    // be enough for a name and for isInstalled().
    platform::RunningApplication running;
    running.processId = 4242;
    running.bundleIdentifier = QStringLiteral("com.example.Running");
    running.name = QStringLiteral("Runner");
    workspace().addRunning(running);
    AppLabel label(QStringLiteral("com.example.Running"));
    EXPECT_TRUE(label.isInstalled());
    EXPECT_EQ(label.name(), QStringLiteral("Runner"));
}

TEST_F(AppLabelTest, AnInstalledApplicationWithoutAnIconGetsTheDesktopsIconForApplications)
{
    // The empty braces give the label a null image: installed, but with no icon of its own.
    workspace().setInstalledApplication(viewerId,
                                        platform::ApplicationLabel{QStringLiteral("Viewer"), {}});
    AppLabel label(viewerId);
    EXPECT_TRUE(label.isInstalled());
    // The simulated desktop's icon for applications is a grey rounded square.
    EXPECT_EQ(iconCentre(label), QColor(0x8E, 0x8E, 0x93));
}

TEST_F(AppLabelTest, OutsideNamesAreTextAndALongOneIsShortened)
{
    // shownStart is a prefix, not the whole text, because where a long name is cut depends on the
    // font.
    struct Case {
        const char* what;
        QString name;
        QString shownStart;
    };
    const QString huge = QString(10'000, QLatin1Char('W'));
    const std::vector<Case> cases = {
        {"markup", QStringLiteral("<b>Bold</b> &amp; <a href=\"x\">link</a>"),
         QStringLiteral("<b>Bold</b> &amp; <a href=\"x\">link</a>")},
        {"a line break", QStringLiteral("Two\nLines"), QStringLiteral("Two Lines")},
        {"10,000 characters", huge, QStringLiteral("WWW")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workspace().setInstalledApplication(viewerId,
                                            platform::ApplicationLabel{c.name, square(Qt::red)});
        // Each round gets its own window, which owns the label and deletes it at the end of the
        // round. The label is made after the name is set, so no name carries over from the round
        // before.
        QWidget window;
        auto* label = new AppLabel(viewerId, &window);
        window.resize(320, 30);
        label->resize(320, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // name() keeps the raw text: "Two\nLines" still has its line break here, while the drawn
        // text below has a space in its place.
        EXPECT_EQ(label->name(), c.name);
        const QString drawn = shownName(*label);
        EXPECT_TRUE(drawn.startsWith(c.shownStart)) << drawn.left(80).toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(drawn), 320);
        // A size hint that followed the text would be thousands of pixels wide for 10,000 letters
        // and would stretch the window's layout.
        EXPECT_LE(label->sizeHint().width(), 600) << "the name never widens the window much";
    }
}

// The real backend: the name and icon of the desktop entry whose id is the identifier.
TEST_F(AppLabelTest, OnLinuxTheDesktopEntryGivesNameAndIcon)
{
    const QString data = root() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    const QString iconPath = root() + QStringLiteral("/viewer.png");
    ASSERT_TRUE(square(Qt::green).save(iconPath));
    QFile entry(data + QStringLiteral("/applications/org.example.Viewer.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The markup in Name must come back as plain characters, and Icon is an absolute path, so no
    // icon theme is involved.
    entry.write("[Desktop Entry]\nType=Application\nName=Picture <i>Viewer</i>\nExec=/bin/true\n"
                "Icon=" +
                iconPath.toUtf8() + "\n");
    // Closing flushes the entry to disk before the workspace reads it.
    entry.close();

    auto onLinux = std::make_shared<platform::LinuxWorkspace>(root());
    onLinux->setApplicationFolders({{root() + QStringLiteral("/config")}, {data}, {}});
    // All other services stay those of the simulated desktop; just the workspace is replaced.
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    services.workspace = onLinux;
    platform::Platform real(std::move(services));
    // Declared after the platform it installs, so it is destroyed first and the platform is still
    // alive when the installation is undone.
    platform::ScopedPlatform installed(real);

    AppLabel label(viewerId);
    EXPECT_TRUE(label.isInstalled());
    EXPECT_EQ(label.name(), QStringLiteral("Picture <i>Viewer</i>"));
    EXPECT_EQ(iconCentre(label), QColor(Qt::green));

    AppLabel missing(QStringLiteral("org.example.Missing"));
    EXPECT_FALSE(missing.isInstalled());
    // Joined to the applications folder as a path, this would lead back to the entry that exists.
    // It must still count as not installed, since an identifier is a name and not a path.
    AppLabel escaping(QStringLiteral("../applications/org.example.Viewer"));
    EXPECT_FALSE(escaping.isInstalled());
}

} // namespace

namespace {

// The running applications a page offers: regular ones with an identifier, by their names as
// plain strings (upper case first, ".app" not counted), two instances twice, in start order.
TEST_F(AppLabelTest, RunningApplicationsAreOfferedByNameOnlyWhenTheUserSeesThem)
{
    // Clears whatever the simulated desktop already runs, so the list compared at the end comes
    // from the table below alone.
    for (const platform::RunningApplication& app : workspace().runningApplications())
        workspace().removeRunning(app.processId);
    struct Running {
        qint64 pid;
        std::optional<QString> id;
        QString name;
        platform::ActivationPolicy policy = platform::ActivationPolicy::regular;
    };
    // The three entries to be left out have names starting with "Aaa", so any of them let through
    // would show up at the front of the list. 101 and 107 are two instances of one program.
    const Running running[] = {
        {101, QStringLiteral("org.example.zeta"), QStringLiteral("Zeta")},
        {102, QStringLiteral("org.example.lower"), QStringLiteral("alpha")},
        {103, QStringLiteral("org.example.beta"), QStringLiteral("Beta.app")},
        {104, QStringLiteral("org.example.menu"), QStringLiteral("Aaa Menu"),
         platform::ActivationPolicy::accessory},
        {105, QStringLiteral("org.example.daemon"), QStringLiteral("Aaa Daemon"),
         platform::ActivationPolicy::prohibited},
        {106, std::nullopt, QStringLiteral("Aaa Nameless")},
        {107, QStringLiteral("org.example.zeta"), QStringLiteral("Zeta")},
    };
    for (const Running& app : running) {
        platform::RunningApplication entry;
        entry.processId = app.pid;
        entry.bundleIdentifier = app.id;
        entry.name = app.name;
        entry.activationPolicy = app.policy;
        workspace().addRunning(entry);
    }
    // Plain character codes decide: B is 66, Z is 90 and a is 97, so Beta and both Zetas come
    // before alpha.
    EXPECT_EQ(runningAppIDs(),
              (QStringList{QStringLiteral("org.example.beta"), QStringLiteral("org.example.zeta"),
                           QStringLiteral("org.example.zeta"),
                           QStringLiteral("org.example.lower")}));
}

} // namespace
