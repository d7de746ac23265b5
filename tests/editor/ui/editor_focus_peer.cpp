// The editor of the keyboard focus and wheel rounds, on the test's display: "editor FOLDER
// PACKAGE" opens PACKAGE (with a text and a caption) in an editor window over a simulated
// desktop in FOLDER, gives it a mask, a zoom and an image, and then, as EDITOR_FOCUS_ROUND says:
// - "walk": goes through every tab of the sidebar and the inspector of the mask, the text and
//   the image, and tells one control at a time to click ("target N X Y NAME"), every checkbox
//   and button of the panel shown (told again every second with a count after the name while
//   no click comes); once the click has come, 200 ms have passed since its release and what it
//   opened is closed again, where the keyboard went ("focus N NAME CLASS OBJECT INNAME"), then
//   the next; "done N" at the end. Every 50 ms it tells the project's name ("name NAME") and
//   takes its next step.
// - "wheel": shows the text's inspector, scrolled so that its "Line height" slider and its font
//   list are in sight, and tells, every 200 ms, where the slider's handle and the font list are
//   (-1 -1 while out of sight), their values, the inspector's scroll position, the
//   undo steps, whether the slider has the keyboard and how far the inspector scrolls ("wheel X
//   Y X Y VALUE INDEX SCROLL STEPS FOCUSED LIMIT").
// - "looks": tells, every 200 ms, where the top bar's "Looks" button is and, while its menu is
//   open, its "Save this look…" button, name field and confirming button, whether the menu is
//   open and how many looks are saved ("looks X Y X Y X Y X Y OPEN SAVED"; -1 -1 for what is
//   not shown).
#include "editor/tracks/images/recording_image_operations.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/tracks/zoom/recording_zoom_operations.h"
#include "editor/ui/recording_editor_panels.h"
#include "recorder/recording_new_look.h"
#include "editor/ui/recording_sidebar.h"
#include "editor_peer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using editor_peer::point;
using editor_peer::scrolledTo;
using editor_peer::tell;
using Selection = RecordingEditorModel::Selection;

// Tells when a button of the mouse is let go anywhere in the program.
class ReleaseWatch final : public QObject {
public:
    bool released = false;
    // Since the last release.
    QElapsedTimer sinceRelease;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && event->spontaneous()) {
            released = true;
            sinceRelease.start();
        }
        return false;
    }
};

// The walk's steps come every 50 ms: it waits where it has to (for a click, for what the
// click set off), not for a tick between its steps.
constexpr std::chrono::milliseconds walkTick{50};
constexpr int walkTicksASecond = int(1000 / walkTick.count());

struct Page {
    QString name;
    std::optional<RecordingEditorSidebar> tab;
    std::optional<std::pair<Selection, QUuid>> item;
};

struct Walk {
    std::vector<Page> pages;
    // The text inspector's scroll area in which the wheel round's two controls were put in sight
    // (another inspector, made anew, is placed again).
    QPointer<QScrollArea> placedIn;
    std::size_t page = 0;
    std::set<QString> clicked;
    int number = 0;
    enum class State { choose, clicking, settling, finished } state = State::choose;
    QPointer<QAbstractButton> target;
    QString targetName;
    int ticks = 0;
    ReleaseWatch watch;
};

QLineEdit* nameField(RecordingEditorWindow& window)
{
    for (QLineEdit* field : window.findChildren<QLineEdit*>())
        if (field->accessibleName() == QObject::tr("Project name"))
            return field;
    return nullptr;
}

// The project made to have a panel of every kind.
void furnish(RecordingEditorWindow& window, Walk& walk)
{
    RecordingEditorModel& model = window.model();
    model.seek(0.5);
    RecordingMaskOperations::addMask(model);
    const std::optional<QUuid> mask = model.selected(Selection::mask);
    model.seek(1);
    RecordingZoomOperations::addZoom(model);
    // The text and the caption come with the package.
    std::optional<QUuid> text;
    if (const QJsonArray texts = model.effects().texts.items; !texts.isEmpty())
        text = QUuid::fromString(texts.first().toObject().value(QLatin1String("id")).toString());
    const QString picture = QDir(QDir::tempPath()).filePath(QStringLiteral("focus-peer-picture.png"));
    QImage square(64, 64, QImage::Format_ARGB32);
    square.fill(Qt::darkCyan);
    square.save(picture);
    for (const Selection kind : {Selection::mask, Selection::text, Selection::image, Selection::caption, Selection::zoom})
        model.select(kind, std::nullopt);
    for (const RecordingEditorSidebar tab : RecordingSidebarRules::tabs(model))
        walk.pages.push_back({QStringLiteral("tab%1").arg(int(tab)), tab, std::nullopt});
    if (mask)
        walk.pages.push_back({QStringLiteral("mask"), std::nullopt, std::pair(Selection::mask, *mask)});
    if (text)
        walk.pages.push_back({QStringLiteral("text"), std::nullopt, std::pair(Selection::text, *text)});
    // The picture is read off the main thread: its page comes when it is in.
    RecordingImageOperations::addImage(model, picture, 1.5, std::nullopt, std::nullopt, [&walk](std::optional<QUuid> made) {
        if (made)
            walk.pages.push_back({QStringLiteral("image"), std::nullopt, std::pair(Selection::image, *made)});
    });
}

void open(RecordingEditorModel& model, const Page& page)
{
    if (page.item) {
        if (model.selected(page.item->first) != page.item->second)
            model.select(page.item->first, page.item->second);
        return;
    }
    for (const Selection kind : {Selection::mask, Selection::text, Selection::image, Selection::caption, Selection::zoom,
                                 Selection::clip, Selection::key, Selection::scene})
        if (model.selected(kind))
            model.select(kind, std::nullopt);
    if (model.sidebar() != *page.tab)
        model.openTab(*page.tab);
}

bool deletes(const QAbstractButton* button)
{
    const QString words = (button->objectName() + QLatin1Char(' ') + button->text() + QLatin1Char(' ') +
                           button->toolTip() + QLatin1Char(' ') + button->accessibleName())
                              .toLower();
    return words.contains(QLatin1String("delete")) || words.contains(QLatin1String("remove")) ||
           words.contains(QLatin1String("done"));
}

// The next checkbox or button of the page not clicked yet; buttons that close the page or
// take its item away last.
QAbstractButton* nextTarget(RecordingEditorWindow& window, Walk& walk, QString* name)
{
    auto* sidebar = window.findChild<RecordingSidebarView*>();
    if (!sidebar)
        return nullptr;
    std::vector<std::pair<QString, QAbstractButton*>> found;
    std::map<QString, int> seen;
    for (QAbstractButton* button : sidebar->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || button->width() < 4 || button->height() < 4)
            continue;
        QString key = walk.pages[walk.page].name + QLatin1Char('/') +
                      (button->objectName().isEmpty() ? QString::fromLatin1(button->metaObject()->className()) +
                                                            QLatin1Char(':') + button->text()
                                                      : button->objectName());
        key.replace(QLatin1Char(' '), QLatin1Char('_'));
        key += QLatin1Char('#') + QString::number(seen[key]++);
        if (!walk.clicked.count(key))
            found.emplace_back(key, button);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return !deletes(a.second) && deletes(b.second); });
    if (found.empty())
        return nullptr;
    *name = found.front().first;
    return found.front().second;
}

// Closes what a click opened: menus, questions, file choosers, other windows.
bool closeOpened(RecordingEditorWindow& window)
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return true;
    }
    bool closed = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible() && top->isWindow() && !(top->windowFlags() & Qt::ToolTip)) {
            top->close();
            closed = true;
        }
    return closed;
}

void walkOn(RecordingEditorWindow& window, Walk& walk)
{
    RecordingEditorModel& model = window.model();
    QLineEdit* name = nameField(window);
    tell(QStringLiteral("name ") + (name ? name->text().replace(QLatin1Char(' '), QLatin1Char('_')) : QString()));
    switch (walk.state) {
    case Walk::State::finished:
        tell(QStringLiteral("done %1").arg(walk.number));
        return;
    case Walk::State::clicking:
        if (!walk.watch.released) {
            // Told once it is in place, and again every second while no click comes (the
            // number after the name counts the tellings).
            if (walk.target && walk.ticks % walkTicksASecond == 0)
                tell(QStringLiteral("target %1 ").arg(walk.number) + editor_peer::centreOf(walk.target) +
                     QLatin1Char(' ') + walk.targetName +
                     QStringLiteral(" %1").arg(walk.ticks / walkTicksASecond));
            ++walk.ticks;
            return;
        }
        walk.state = Walk::State::settling;
        return;
    case Walk::State::settling: {
        // What the click set off has that long to move the keyboard.
        if (walk.watch.sinceRelease.elapsed() < 200)
            return;
        if (closeOpened(window))
            return;
        QWidget* focused = QApplication::focusWidget();
        const QString where = focused ? QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("none");
        const QString object = focused && !focused->objectName().isEmpty() ? focused->objectName() : QStringLiteral("-");
        tell(QStringLiteral("focus %1 %2 %3 %4 %5")
                 .arg(walk.number)
                 .arg(walk.targetName, where, object)
                 .arg(focused && focused == name ? 1 : 0));
        ++walk.number;
        walk.state = Walk::State::choose;
        return;
    }
    case Walk::State::choose:
        break;
    }
    while (walk.page < walk.pages.size()) {
        open(model, walk.pages[walk.page]);
        QString key;
        QAbstractButton* button = nextTarget(window, walk, &key);
        if (!button) {
            ++walk.page;
            continue;
        }
        scrolledTo(button);
        walk.clicked.insert(key);
        walk.target = button;
        walk.targetName = key;
        walk.watch.released = false;
        walk.ticks = 0;
        walk.state = Walk::State::clicking;
        // Told once it is in place, on the next round.
        return;
    }
    walk.state = Walk::State::finished;
}

QString sliderHandle(QSlider* slider)
{
    const QStyleOptionSlider option = editor_peer::sliderOption(slider);
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    return point(slider->mapToGlobal(QPointF(handle.center())));
}

void wheelReport(RecordingEditorWindow& window, Walk& walk)
{
    RecordingEditorModel& model = window.model();
    // Shown again should the image, selected once it is in, have taken the sidebar.
    for (const Page& page : walk.pages)
        if (page.name == QLatin1String("text"))
            open(model, page);
    auto* slider = window.findChild<QSlider*>(QStringLiteral("slider-lineHeight"));
    auto* font = window.findChild<QComboBox*>(QStringLiteral("font"));
    QScrollArea* scroll = nullptr;
    for (QWidget* up = slider ? slider->parentWidget() : nullptr; up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea*>(up);
    if (!slider || !font || !scroll || !slider->isVisible() || !font->isVisible())
        return;
    const auto shown = [scroll](QWidget* control) {
        return scroll->viewport()->rect().contains(control->mapTo(scroll->viewport(), control->rect().center()));
    };
    if (walk.placedIn != scroll) {
        // Both in sight, with room to scroll either way: the middle between them in the middle
        // of the view. Placed again on each tick until the panel's layout lets the scroll bar
        // reach that place (until then it is held at the end of a shorter range).
        const int fontY = font->mapTo(scroll->widget(), font->rect().center()).y();
        const int sliderY = slider->mapTo(scroll->widget(), slider->rect().center()).y();
        scroll->verticalScrollBar()->setValue((fontY + sliderY) / 2 - scroll->viewport()->height() / 2);
        if (shown(slider) && shown(font))
            walk.placedIn = scroll;
        return;
    }
    // Where a control is on the screen, -1 -1 while the panel has scrolled it out of sight.
    const auto inSight = [&shown](QWidget* control, const QString& at) {
        return shown(control) ? at : QStringLiteral("-1 -1");
    };
    tell(QStringLiteral("wheel ") + inSight(slider, sliderHandle(slider)) + QLatin1Char(' ') +
         inSight(font, editor_peer::centreOf(font)) +
         QStringLiteral(" %1 %2 %3 %4 %5")
             .arg(slider->value())
             .arg(font->currentIndex())
             .arg(scroll->verticalScrollBar()->value())
             .arg(model.history().undoStack.size())
             .arg(slider->hasFocus() ? 1 : 0) +
         QStringLiteral(" %1").arg(scroll->verticalScrollBar()->maximum()));
}

void looksReport(RecordingEditorWindow& window)
{
    QAbstractButton* looks = window.topButton(RecordingEditorWindow::TopButton::looks);
    QWidget* menu = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("looksMenu") && top->isVisible())
            menu = top;
    const auto place = [menu](const char* name) {
        QWidget* widget = menu ? menu->findChild<QWidget*>(QLatin1String(name)) : nullptr;
        return widget && widget->isVisible() ? editor_peer::centreOf(widget) : QStringLiteral("-1 -1");
    };
    tell(QStringLiteral("looks ") + editor_peer::centreOf(looks) + QLatin1Char(' ') + place("saveLook") +
         QLatin1Char(' ') + place("name") + QLatin1Char(' ') + place("confirm") +
         QStringLiteral(" %1 %2").arg(menu ? 1 : 0).arg(RecordingLook::saved(window.model().looks()).size()));
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray round = qgetenv("EDITOR_FOCUS_ROUND");
    return editor_peer::run(argc, argv, [round](RecordingEditorWindow& window) {
        static Walk walk;
        if (walk.pages.empty()) {
            QCoreApplication::instance()->installEventFilter(&walk.watch);
            furnish(window, walk);
            return;
        }
        if (round == "wheel")
            wheelReport(window, walk);
        else if (round == "looks")
            looksReport(window);
        else
            walkOn(window, walk);
    }, round == "wheel" || round == "looks" ? std::chrono::milliseconds(200) : walkTick);
}
