/*
 * Fills a menu from a copy of one mask and ties each item to an operation on the model. The items
 * keep the mask's id rather than the mask, so a choice is applied to the mask as it stands when
 * the item is triggered.
 */
#include "editor/tracks/masks/ui/recording_mask_menu.h"

#include "brand/symbols.h"
#include "editor/tracks/masks/recording_mask_operations.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace RecordingMaskMenu {

namespace {

QString tr(const char* text)
{
    // Free functions have no class to give a translation context, so it is named here; renaming it
    // would lose the existing translations.
    return QCoreApplication::translate("RecordingMaskMenu", text);
}

// A submenu choosing one of `cases`, the current one checked.
template <typename Cases, typename Case, typename Chosen>
QMenu* choice(QMenu& menu, const QString& title, const Cases& cases, Case current, Chosen chosen)
{
    QMenu* sub = menu.addMenu(title);
    // An action group is exclusive unless told otherwise, which keeps one case checked at a time.
    auto* group = new QActionGroup(sub);
    for (const Case each : cases) {
        QAction* action = sub->addAction(RecordingMaskChoices::label(each));
        action->setCheckable(true);
        action->setChecked(each == current);
        group->addAction(action);
        // Bound to triggered, which setChecked does not send, so filling the menu makes no edit.
        // The copies outlive the loop.
        QObject::connect(action, &QAction::triggered, sub, [chosen, each] { chosen(each); });
    }
    return sub;
}

} // namespace

QString symbol(RecordingMaskKind kind)
{
    switch (kind) {
    case RecordingMaskKind::pixelate:
        return QStringLiteral("squareshape.split.3x3");
    case RecordingMaskKind::solid:
        return QStringLiteral("rectangle.fill");
    case RecordingMaskKind::spotlight:
        return QStringLiteral("flashlight.on.fill");
    case RecordingMaskKind::blur:
        break;
    }
    // Reached by blur, and by a value that names no case.
    return QStringLiteral("drop.halffull");
}

void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& id)
{
    const RecordingMaskList masks = RecordingMaskOperations::track(model).masks;
    const auto found = std::find_if(masks.begin(), masks.end(), [&id](const RecordingMask& m) { return m.id == id; });
    if (found == masks.end())
        return;
    const RecordingMask mask = *found;
    RecordingEditorModel* editor = &model;
    // Makes a handler for one field from its member pointer: set(&RecordingMask::kind) gives a
    // function that writes its argument to m.kind. The id is copied because the caller's reference
    // may be gone when the item is triggered; the model has to outlive the menu.
    const auto set = [editor, id](auto field) {
        return [editor, id, field](auto value) {
            RecordingMaskOperations::changeMask(*editor, id, false, [&](RecordingMask& m) { m.*field = value; });
        };
    };
    choice(menu, tr("Kind"), RecordingMaskChoices::kinds, mask.kind, set(&RecordingMask::kind));
    choice(menu, tr("Shape"), RecordingMaskChoices::shapes, mask.shape, set(&RecordingMask::shape));
    QAction* moves = menu.addAction(tr("The mask moves"));
    moves->setCheckable(true);
    moves->setChecked(!mask.keys.empty());
    QObject::connect(moves, &QAction::triggered, &menu,
                     [editor, id](bool on) { RecordingMaskOperations::setMaskMoves(*editor, id, on); });
    QMenu* motion = choice(menu, tr("Motion"), RecordingMaskChoices::motions, mask.motion, set(&RecordingMask::motion));
    // The motion eases between two key points, so with none or one the choice would have no
    // effect.
    motion->menuAction()->setEnabled(mask.keys.size() >= 2);
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Delete"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    QObject::connect(remove, &QAction::triggered, &menu, [editor, id] { RecordingMaskOperations::deleteMask(*editor, id); });
}

} // namespace RecordingMaskMenu
