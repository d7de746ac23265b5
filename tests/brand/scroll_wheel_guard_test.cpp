#include "brand/scroll_wheel_guard.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDial>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

struct Control {
    const char* name;
    std::function<QWidget*()> make;
    std::function<int(QWidget*)> value;
};

QComboBox* rates()
{
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("24"), QStringLiteral("30"), QStringLiteral("60")});
    box->setCurrentIndex(1);
    return box;
}

QTabBar* tabs()
{
    auto* bar = new QTabBar;
    for (const char* name : {"One", "Two", "Three"})
        bar->addTab(QString::fromLatin1(name));
    bar->setCurrentIndex(1);
    return bar;
}

template <typename Range>
Range* ranged()
{
    auto* control = new Range;
    control->setRange(0, 100);
    control->setValue(50);
    return control;
}

const Control controls[] = {
    {"comboBox", [] { return rates(); }, [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
    {"slider", [] { return ranged<QSlider>(); }, [](QWidget* w) { return static_cast<QSlider*>(w)->value(); }},
    {"dial", [] { return ranged<QDial>(); }, [](QWidget* w) { return static_cast<QDial*>(w)->value(); }},
    {"spinBox", [] { return ranged<QSpinBox>(); }, [](QWidget* w) { return static_cast<QSpinBox*>(w)->value(); }},
    {"tabBar", [] { return tabs(); }, [](QWidget* w) { return static_cast<QTabBar*>(w)->currentIndex(); }},
};

// Whether the control left the notch to its parents.
bool turnWheel(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    return !wheel.isAccepted();
}

// A tall scroll area with the control near its top, shown and active.
struct Panel {
    QScrollArea area;
    QWidget* control = nullptr;

    explicit Panel(const Control& kind)
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        control = kind.make();
        column->addWidget(control);
        column->addSpacing(3000);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(300, 200);
        area.show();
        area.activateWindow();
    }
};

} // namespace

// Over a panel that scrolls, the wheel scrolls the panel unless the control under it has the
// keyboard; the wheel never gives it the keyboard. Outside a scroll area a control keeps it.
TEST(ScrollWheelGuardTest, TheWheelScrollsThePanelUnlessTheControlHasTheKeyboard)
{
    ScrollWheelGuard::install();
    ScrollWheelGuard::install();
    for (const Control& kind : controls) {
        SCOPED_TRACE(kind.name);
        {
            Panel panel(kind);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.area));
            EXPECT_TRUE(ScrollWheelGuard::guards(panel.control));
            EXPECT_NE(panel.control->focusPolicy(), Qt::WheelFocus);
            // The window gave its only control the keyboard as it came forward.
            panel.control->clearFocus();
            const int before = kind.value(panel.control);
            // Ignored, a notch from the window system goes on to the scroll area.
            EXPECT_TRUE(turnWheel(panel.control));
            EXPECT_EQ(kind.value(panel.control), before);
            EXPECT_FALSE(panel.control->hasFocus());

            panel.control->setFocus();
            ASSERT_TRUE(panel.control->hasFocus());
            turnWheel(panel.control);
            EXPECT_NE(kind.value(panel.control), before);
        }
        {
            std::unique_ptr<QWidget> alone(kind.make());
            alone->show();
            EXPECT_FALSE(ScrollWheelGuard::guards(alone.get()));
            const int before = kind.value(alone.get());
            turnWheel(alone.get());
            EXPECT_NE(kind.value(alone.get()), before);
        }
    }
    QScrollArea area;
    EXPECT_FALSE(ScrollWheelGuard::guards(area.verticalScrollBar()));
}
