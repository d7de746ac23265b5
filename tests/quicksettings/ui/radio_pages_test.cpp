/*
 * Drives the quick-settings radio widgets and the Wi-Fi and Bluetooth pages against simulated
 * desktop services. A page test sets up the service, builds a page over a model of it, clicks
 * widgets found by object name, then reads back labels, rows and recorded joins. The simulated
 * radio answers within the call unless hold() defers it until release(), and the models' delayed
 * rereads come due as a test advances the scheduler's clock. The order of setup, open(), click and
 * advance() therefore decides which state is checked.
 */
#include "platform/sim/sim_bluetooth.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_wifi.h"
#include "quicksettings/bluetooth_model.h"
#include "quicksettings/ui/bluetooth_page.h"
#include "quicksettings/ui/radio_parts.h"
#include "quicksettings/ui/wifi_page.h"
#include "quicksettings/wifi_model.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The texts a page shows, top to bottom.
QStringList radioTexts(const QWidget* page)
{
    // Takes labels at any depth, hidden ones included, in the order Qt finds the children rather
    // than by position on screen. The expected lists hold no network or device names, so a row
    // must not put its name in a QLabel.
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->objectName() != QLatin1String("pageTitle"))
            texts.append(label->text());
    return texts;
}

QStringList radioRows(const QWidget* page, const QString& prefix)
{
    // Cuts the prefix off: "network.Home" comes back as "Home". The child order is kept, so
    // callers can check sorting.
    QStringList names;
    for (const RadioRow* row : page->findChildren<RadioRow*>())
        if (row->objectName().startsWith(prefix))
            names.append(row->objectName().mid(prefix.size()));
    return names;
}

QImage radioPicture(QWidget* page)
{
    // Layout requests are posted events; undelivered, they could leave the picture with sizes from
    // before the last change.
    QCoreApplication::sendPostedEvents();
    // Twice the size at a ratio of 2 keeps the page's own coordinates: 360 by 480 becomes 720 by
    // 960 pixels. The ratio must be set before render(), which scales by it.
    QImage picture(page->size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    // DrawChildren without DrawWindowBackground leaves out the page's own background, so this fill
    // is what shows behind the children.
    picture.fill(QColor(236, 236, 240));
    page->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void radioHover(QWidget* widget, bool inside)
{
    // sendEvent() delivers before it returns, so a grab right after this call already shows the
    // result. The three points are local, scene and global positions.
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

TEST(RadioPartsTest, AHeaderWithoutAPowerBindingHasNoSwitch)
{
    int backs = 0;
    RadioHeader bare(QStringLiteral("Display"), std::nullopt, [&backs] { ++backs; });
    EXPECT_EQ(bare.powerSwitch(), nullptr);
    // The title as given, in the headline font.
    const QLabel* title = bare.findChild<QLabel*>(QStringLiteral("pageTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Display"));
    EXPECT_EQ(title->font().pixelSize(), 13);
    EXPECT_TRUE(title->font().bold());
    bare.backButton()->click();
    EXPECT_EQ(backs, 1);
    // The first function reports the state, the second receives what the user asks for. Here the
    // second just records and leaves `on` alone, so the test can tell a requested state from a
    // reported one.
    bool on = true;
    QList<bool> asked;
    RadioHeader powered(
        QStringLiteral("Wi-Fi"),
        RadioHeader::Switch{[&on] { return on; }, [&asked](bool v) { asked.append(v); }}, {});
    ASSERT_NE(powered.powerSwitch(), nullptr);
    EXPECT_TRUE(powered.powerSwitch()->isChecked());
    // A flip is asked for, but the switch waits for the service.
    powered.powerSwitch()->click();
    EXPECT_EQ(asked, QList<bool>{false});
    EXPECT_TRUE(powered.powerSwitch()->isChecked());
    on = false;
    powered.refresh();
    EXPECT_FALSE(powered.powerSwitch()->isChecked());
}

TEST(RadioPartsTest, TheListScrollsOnlyWhenTallerThan320Points)
{
    for (const int rows : {3, 40}) {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* scroll = new FittingScroll(&page);
        column->addWidget(scroll);
        // Takes the spare height of the 800-point page, so the scroll area's height is its own
        // choice and not the layout's stretching.
        column->addStretch(1);
        auto* content = new QWidget;
        auto* list = new QVBoxLayout(content);
        list->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < rows; ++i)
            list->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        scroll->setContent(content);
        page.resize(360, 800);
        page.show();
        QCoreApplication::sendPostedEvents();
        if (rows == 3) {
            EXPECT_FALSE(scroll->isScrolling());
            EXPECT_EQ(scroll->height(), content->sizeHint().height());
        } else {
            EXPECT_TRUE(scroll->isScrolling());
            EXPECT_EQ(scroll->height(), FittingScroll::maximumHeight);
        }
    }
}

TEST(RadioPartsTest, TheHoverHighlightComesAndGoesAtOnce)
{
    RadioHeader header(QStringLiteral("Bluetooth"), std::nullopt, {});
    header.resize(300, 40);
    header.show();
    QAbstractButton* back = header.backButton();
    // The reference for both comparisons. The last grab must match it pixel for pixel with no time
    // passing in between, so a highlight that faded out gradually would fail.
    const QImage before = back->grab().toImage();
    radioHover(back, true);
    const QImage lit = back->grab().toImage();
    EXPECT_NE(lit, before);
    // The highlight covers the square to its corners' rounding: the middle of each edge is lit.
    const QColor edge = lit.pixelColor(lit.width() / 2, 1);
    EXPECT_NE(edge, before.pixelColor(before.width() / 2, 1));
    radioHover(back, false);
    EXPECT_EQ(back->grab().toImage(), before);
}

// Members are built in declaration order and destroyed in reverse. wifi must precede model, whose
// constructor takes it, and model must precede page, so that the page goes before the model it was
// built on.
class WiFiPageTest : public testing_support::SimDesktopTest {
protected:
    WiFiPageTest() : wifi(desktop().wifi()), model(wifi, platform().scheduler())
    {
        wifi.setAvailable(true);
        wifi.setRadio(true);
    }

    WiFiPage* open()
    {
        // The new page is built before the old one is destroyed, so a second call briefly has two
        // pages on one model. Widget pointers taken earlier are dead afterwards.
        page = std::make_unique<WiFiPage>(model, [this] { ++backs; });
        page->resize(360, 520);
        page->show();
        return page.get();
    }
    RadioRow* row(const QString& name) const
    {
        // Null when the list has no such row. The tests use the result unchecked, so the network
        // must be listed at that moment.
        return page->findChild<RadioRow*>(QStringLiteral("network.") + name);
    }
    QLineEdit* field() const { return page->findChild<QLineEdit*>("passwordField"); }
    QPushButton* joinButton() const { return page->findChild<QPushButton*>("joinButton"); }
    // isVisibleTo() asks whether the field would show if the page did, so the window itself need
    // not be on screen.
    bool promptShown() const { return field() && field()->isVisibleTo(page.get()); }

    platform::SimWiFi& wifi;
    WiFiModel model;
    std::unique_ptr<WiFiPage> page;
    int backs = 0;
};

TEST_F(WiFiPageTest, WhatTheListShowsInEachState)
{
    // One state of the service and what the page must show for it. Network names are checked
    // through rows, not texts; holdScan keeps the scan unanswered so that its spinner can be seen.
    struct Case {
        const char* what;
        bool powered;
        QList<platform::WiFiAccessPoint> points;
        std::optional<QByteArray> current;
        bool hotspot;
        bool holdScan;
        QStringList texts;
        QStringList rows;
    };
    const Case cases[] = {
        {"off",
         false,
         {{"Cafe", 70, true, 2412}},
         std::nullopt,
         false,
         false,
         {"Wi-Fi is off."},
         {}},
        {"scanning, nothing yet", true, {}, std::nullopt, false, true, {}, {}},
        {"scanned, nothing", true, {}, std::nullopt, false, false, {"No networks found."}, {}},
        {"on a network the scan missed",
         true,
         {{"Cafe", 70, true, 2412}},
         "Home",
         false,
         false,
         {"Connected", "Known networks", "Other networks"},
         {"Home", "Cafe"}},
        {"only the current one in range",
         true,
         {{"Home", 90, false, 2412}},
         "Home",
         false,
         false,
         {"Connected"},
         {"Home"}},
        {"on a phone",
         true,
         {{"Phone", 90, false, 2412}},
         "Phone",
         true,
         false,
         {"Personal Hotspot"},
         {"Phone"}},
    };
    for (const Case& c : cases) {
        // Ends a hold left by the case before, so its scan can't stay pending into this one.
        wifi.release();
        wifi.setRadio(c.powered);
        wifi.setKnown({"Home", "Work"});
        QList<platform::WiFiAccessPoint> points = c.points;
        // Met just by the case "on a network the scan missed". Its "Known networks" heading needs
        // a known network other than the current one, since Home already stands under "Connected";
        // Work is that network.
        if (c.current == QByteArray("Home") && c.points.size() == 1 && c.points[0].ssid == "Cafe")
            points.append({"Work", 50, false, 2412});
        wifi.setAccessPoints(points);
        wifi.setCurrent(c.current);
        wifi.setMetered(c.hotspot);
        if (c.holdScan)
            wifi.hold();
        open();
        QStringList expectedRows = c.rows;
        // Two points against one in the table mark that case. The order is current, known, other,
        // and Home leads although no access point carries its name.
        if (points.size() > c.points.size())
            expectedRows = {"Home", "Work", "Cafe"};
        EXPECT_EQ(radioTexts(page.get()), c.texts) << c.what;
        EXPECT_EQ(radioRows(page.get(), "network."), expectedRows) << c.what;
        EXPECT_EQ(page->findChildren<RadioSpinner*>().size(), c.holdScan ? 1 : 0) << c.what;
        // Without a current network row() would have nothing to find. The checkmark comes last
        // whether or not a lock precedes it.
        if (c.current) {
            const RadioRow::Look& look = row(QString::fromUtf8(*c.current))->look();
            EXPECT_EQ(look.symbol, c.hotspot ? "personalhotspot" : "wifi") << c.what;
            ASSERT_FALSE(look.marks.isEmpty());
            EXPECT_EQ(look.marks.last().symbol, "checkmark") << c.what;
        }
    }
    wifi.release();
}

TEST_F(WiFiPageTest, ACurrentNetworkMissingFromTheScanShowsFullSignalLockAndCheckmark)
{
    wifi.setCurrent("Home");
    open();
    const RadioRow::Look& look = row("Home")->look();
    EXPECT_EQ(look.variable, 1.0);
    ASSERT_EQ(look.marks.size(), 2);
    EXPECT_EQ(look.marks[0].symbol, "lock.fill");
    EXPECT_EQ(look.marks[1].symbol, "checkmark");
}

TEST_F(WiFiPageTest, RowsShowTheirSignalLevel)
{
    // Percent becomes dBm, then a level from 1 to 3, and the row shows that level divided by 3. 65
    // gives -61 dBm, level 2 and so 2/3; 46 gives -72 dBm, level 1 and so 1/3.
    wifi.setAccessPoints({{"Strong", 69, true, 2412},
                          {"Middle", 65, true, 2412},
                          {"Low", 48, true, 2412},
                          {"Faint", 46, true, 2412}});
    open();
    EXPECT_DOUBLE_EQ(*row("Strong")->look().variable, 1.0); // -59 dBm
    EXPECT_DOUBLE_EQ(*row("Middle")->look().variable, 2 / 3.0);
    EXPECT_DOUBLE_EQ(*row("Low")->look().variable, 2 / 3.0); // -71 dBm
    EXPECT_DOUBLE_EQ(*row("Faint")->look().variable, 1 / 3.0);
}

TEST_F(WiFiPageTest, SecuredUnknownNetworksAskForAPasswordOthersJoinAtOnce)
{
    // The third field of an access point says whether it is open. Home is secured but known and
    // Cafe unknown but open, so neither needs a password; Office and Lab are secured and unknown.
    wifi.setKnown({"Home"});
    wifi.setAccessPoints({{"Home", 90, false, 2412},
                          {"Cafe", 70, true, 2412},
                          {"Office", 60, false, 2412},
                          {"Lab", 50, false, 2412}});
    open();
    row("Home")->click();
    row("Cafe")->click();
    ASSERT_EQ(wifi.joins().size(), 2);
    EXPECT_TRUE(wifi.joins()[0].known);
    EXPECT_FALSE(wifi.joins()[1].password);
    EXPECT_FALSE(promptShown());

    // Lets the rereads of both joins come due before the prompt is tried.
    advance(std::chrono::milliseconds(WiFiModel::joinRereadMs));
    row("Office")->click();
    EXPECT_EQ(page->asking(), "Office");
    ASSERT_TRUE(promptShown());
    EXPECT_FALSE(joinButton()->isEnabled());
    QTest::keyClicks(field(), "typed");
    EXPECT_TRUE(joinButton()->isEnabled());
    // Another secured unknown network moves the prompt and clears it.
    row("Lab")->click();
    EXPECT_EQ(page->asking(), "Lab");
    ASSERT_TRUE(promptShown());
    EXPECT_TRUE(field()->text().isEmpty());
    // Return in the empty field asks to join with an empty password.
    QTest::keyClick(field(), Qt::Key_Return);
    // Three in all, so the clicks on Office and Lab joined nothing. Return works even though the
    // button is disabled while the field is empty.
    ASSERT_EQ(wifi.joins().size(), 3);
    EXPECT_EQ(wifi.joins()[2].ssid, "Lab");
    // An absent password would not equal an empty string, so this also shows that one was passed.
    EXPECT_EQ(wifi.joins()[2].password, QString());
    EXPECT_FALSE(page->asking());
    EXPECT_FALSE(promptShown());
}

TEST_F(WiFiPageTest, TheTypedPasswordGoesToTheJoinAndThePromptSurvivesAScan)
{
    wifi.setAccessPoints({{"Office", 60, false, 2412}});
    open();
    row("Office")->click();
    QTest::keyClicks(field(), "hunter2");
    model.scan(); // the list is rebuilt meanwhile
    // The prompt and its text must outlive the rebuilt rows, or a scan would wipe a half-typed
    // password.
    ASSERT_TRUE(promptShown());
    EXPECT_EQ(field()->text(), "hunter2");
    joinButton()->click();
    ASSERT_EQ(wifi.joins().size(), 1);
    EXPECT_EQ(wifi.joins()[0].password, "hunter2");
    EXPECT_FALSE(promptShown());
}

TEST_F(WiFiPageTest, AJoinForAVanishedNetworkKeepsThePrompt)
{
    wifi.setAccessPoints({{"Office", 60, false, 2412}, {"Cafe", 70, true, 2412}});
    open();
    row("Office")->click();
    QTest::keyClicks(field(), "secret");
    // Office leaves the list while its prompt is open. joinAsked() is then called directly,
    // because the button is out of sight, and must join nothing.
    wifi.setAccessPoints({{"Cafe", 70, true, 2412}});
    model.scan();
    // The row went, so the prompt went with it from sight; asking still names it.
    page->joinAsked();
    EXPECT_TRUE(wifi.joins().isEmpty());
    EXPECT_EQ(page->asking(), "Office");
}

TEST_F(WiFiPageTest, TheSwitchWaitsForTheRadioAndAFailureShowsInRed)
{
    wifi.setAccessPoints({{"Cafe", 70, false, 2412}});
    open();
    QCheckBox* power = page->findChild<QCheckBox*>("powerSwitch");
    ASSERT_NE(power, nullptr);
    // A refusal leaves the radio on: the message comes at once, the switch stays, and the delayed
    // reread must not flip it either.
    wifi.setPowerRefused(true);
    power->click();
    EXPECT_TRUE(power->isChecked());
    EXPECT_TRUE(radioTexts(page.get()).contains("Your computer refused to turn Wi-Fi off."));
    advance(std::chrono::milliseconds(WiFiModel::powerRereadMs));
    EXPECT_TRUE(power->isChecked());
    // The switch moves when the radio reports the change, not at the click.
    wifi.setPowerRefused(false);
    // Separates the request from the radio's report, so the switch can be checked between the
    // click and the change.
    wifi.hold();
    power->click();
    EXPECT_TRUE(power->isChecked());
    wifi.release();
    EXPECT_FALSE(power->isChecked());
    advance(std::chrono::milliseconds(WiFiModel::powerRereadMs));
    // The whole list is compared, so the refusal text and the network headings must be gone too.
    EXPECT_EQ(radioTexts(page.get()), QStringList{"Wi-Fi is off."});
}

TEST_F(WiFiPageTest, BackReturnsAndNoSettingsLinkWithoutADesktopPage)
{
    open();
    page->findChild<QAbstractButton*>("backButton")->click();
    EXPECT_EQ(backs, 1);
    // findChild() finds hidden widgets as well, so the link must not exist at all.
    EXPECT_EQ(page->findChild<QAbstractButton*>("settingsLink"), nullptr);
}

class BluetoothPageTest : public testing_support::SimDesktopTest {
protected:
    BluetoothPageTest() : bluetooth(desktop().bluetooth()), model(bluetooth, platform().scheduler())
    {
        bluetooth.setAvailable(true);
        bluetooth.setRadio(true);
    }

    BluetoothPage* open()
    {
        page = std::make_unique<BluetoothPage>(model, [] {});
        page->resize(360, 420);
        page->show();
        return page.get();
    }

    platform::SimBluetooth& bluetooth;
    BluetoothModel model;
    std::unique_ptr<BluetoothPage> page;
};

TEST_F(BluetoothPageTest, OffEmptyAndListed)
{
    const QList<platform::BluetoothDevice> devices{{"H", "Headset", 0x240404, {}, true, true},
                                                   {"M", "Mouse", 0x002580, {}, true, false}};
    bluetooth.setDevices(devices);
    // Devices set while the radio is off must not show. The page is opened once, and the later
    // changes must reach it through the model without another open().
    bluetooth.setRadio(false);
    open();
    EXPECT_EQ(radioTexts(page.get()), QStringList{"Bluetooth is off."});
    bluetooth.setRadio(true);
    bluetooth.setDevices({});
    EXPECT_EQ(radioTexts(page.get()),
              QStringList{"No paired devices. Pair one in Bluetooth Settings."});
    bluetooth.setDevices(devices);
    EXPECT_EQ(radioTexts(page.get()), QStringList{"Devices"});
    EXPECT_EQ(radioRows(page.get(), "device."), QStringList({"H", "M"}));
    auto* headset = page->findChild<RadioRow*>("device.H");
    EXPECT_EQ(headset->look().caption, "Connected");
    // The tooltip names what a click would do, the opposite of the present state.
    EXPECT_EQ(headset->toolTip(), "Disconnect");
    EXPECT_EQ(headset->look().symbol, "headphones");
    EXPECT_EQ(page->findChild<RadioRow*>("device.M")->toolTip(), "Connect");
}

TEST_F(BluetoothPageTest, AClickSpinsOnThatRowOnlyAndAFailureStaysUnderTheList)
{
    bluetooth.setDevices(
        {{"H", "Headset", 0x240404, {}, true, false}, {"M", "Mouse", 0x002580, {}, true, false}});
    // A failed connect is known only at the delayed reread. Until then the clicked row is busy;
    // afterwards the message is the last text and both rows remain.
    bluetooth.setConnectsFail(true);
    open();
    page->findChild<RadioRow*>("device.M")->click();
    EXPECT_TRUE(page->findChild<RadioRow*>("device.M")->look().busy);
    EXPECT_FALSE(page->findChild<RadioRow*>("device.H")->look().busy);
    advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
    EXPECT_FALSE(page->findChild<RadioRow*>("device.M")->look().busy);
    EXPECT_EQ(radioTexts(page.get()),
              QStringList({"Devices", "Couldn't connect Mouse. Is it on and nearby?"}));
    EXPECT_EQ(radioRows(page.get(), "device."), QStringList({"H", "M"}));
}

TEST_F(BluetoothPageTest, NoSwitchWithoutPowerControl)
{
    bluetooth.setPowerSwitch(false);
    open();
    EXPECT_EQ(page->findChild<QCheckBox*>("powerSwitch"), nullptr);
    // The first page goes before the setting changes, so the second check is made on a page built
    // with power control present.
    page.reset();
    bluetooth.setPowerSwitch(true);
    open();
    EXPECT_NE(page->findChild<QCheckBox*>("powerSwitch"), nullptr);
}

// Pictures of both pages to look at.
class RadioPicturesTest : public testing_support::SimDesktopTest {};

TEST_F(RadioPicturesTest, Pictures)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // save() doesn't create folders and would return false if this one were missing.
    folder.mkpath(QStringLiteral("."));
    platform::SimWiFi& wifi = desktop().wifi();
    wifi.setAvailable(true);
    wifi.setRadio(true);
    wifi.setKnown({"Home", "Studio"});
    wifi.setAccessPoints({{"Home", 88, false, 5180},
                          {"Studio", 52, false, 2412},
                          {"Café Lumière", 71, true, 2437},
                          {"Neighbours", 40, false, 2412},
                          {QByteArray("Odd\xff\xfe", 5), 60, false, 2412},
                          {"", 99, true, 2412}});
    wifi.setCurrent("Home");
    WiFiModel wifiModel(wifi, platform().scheduler());
    {
        WiFiPage page(wifiModel, [] {});
        page.resize(360, 480);
        page.show();
        // Neighbours is secured and unknown, so the click opens the password prompt for the
        // picture.
        page.findChild<RadioRow*>("network.Neighbours")->click();
        QTest::keyClicks(page.findChild<QLineEdit*>("passwordField"), "secret");
        ASSERT_TRUE(radioPicture(&page).save(folder.filePath("wifi_page.png")));
    }
    {
        wifi.setRadio(false);
        WiFiPage page(wifiModel, [] {});
        page.resize(360, 480);
        page.show();
        ASSERT_TRUE(radioPicture(&page).save(folder.filePath("wifi_page_off.png")));
    }
    platform::SimBluetooth& bluetooth = desktop().bluetooth();
    bluetooth.setAvailable(true);
    bluetooth.setRadio(true);
    bluetooth.setDevices({{"H", "Studio Headset", 0x240404, {}, true, true},
                          {"M", "Mouse", 0x002580, {}, true, false},
                          {"K", "Keyboard", 0x002540, {}, true, false},
                          {"P", "Ann's iPhone", std::nullopt, "phone", true, false}});
    BluetoothModel bluetoothModel(bluetooth, platform().scheduler());
    {
        // A failing connect gives two pictures from one click: the busy row first, then the
        // failure text once the reread has come due.
        bluetooth.setConnectsFail(true);
        BluetoothPage page(bluetoothModel, [] {});
        page.resize(360, 480);
        page.show();
        page.findChild<RadioRow*>("device.K")->click();
        ASSERT_TRUE(radioPicture(&page).save(folder.filePath("bluetooth_page_busy.png")));
        advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
        ASSERT_TRUE(radioPicture(&page).save(folder.filePath("bluetooth_page.png")));
    }
}

TEST_F(BluetoothPageTest, TurningOffWhileShownShowsTheOffText)
{
    bluetooth.setDevices(
        {{"H", "Headset", 0x240404, {}, true, true}, {"M", "Mouse", 0x002580, {}, true, false}});
    open();
    // Fits the scroll area to the two rows first, so it has a settled height to change when the
    // note replaces them.
    QCoreApplication::sendPostedEvents();
    bluetooth.setRadio(false);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    auto* note = page->findChild<QLabel*>("note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // The whole text lies inside the list's visible part.
    auto* scroll = page->findChild<FittingScroll*>();
    // Maps the label into the viewport's coordinates. isVisible() alone would not notice a label
    // cut off by the scroll area.
    const QRect inList(note->mapTo(scroll->viewport(), QPoint()), note->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inList)) << inList.height();
}

} // namespace
