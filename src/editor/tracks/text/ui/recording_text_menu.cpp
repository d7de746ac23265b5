/*
 * Fills a context menu for one text, with submenus for its layout, style, entrance and exit, and
 * an entry to delete it. The text is read once to set the check marks, while each action keeps
 * only the id and the model and makes its change through RecordingTextOperations when triggered.
 */
#include "editor/tracks/text/ui/recording_text_menu.h"

#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/recording_text_style.h"
#include "brand/symbols.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace RecordingTextMenu {

namespace {

// These are free functions without a QObject's tr, so the translation context is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("RecordingTextMenu", text);
}

// A submenu choosing one of `cases`, the current one checked.
template <typename Case, typename Label, typename Chosen>
void choice(QMenu& menu, const QString& title, const std::vector<Case>& cases, Case current, Label label,
            Chosen chosen)
{
    QMenu* sub = menu.addMenu(title);
    // An action group is exclusive by default, so choosing one case unchecks the others.
    auto* group = new QActionGroup(sub);
    for (const Case each : cases) {
        QAction* action = sub->addAction(label(each));
        action->setCheckable(true);
        action->setChecked(each == current);
        group->addAction(action);
        // Both values are captured by copy because the action runs after this function has
        // returned. The submenu as context ends the connection when it is destroyed.
        QObject::connect(action, &QAction::triggered, sub, [chosen, each] { chosen(each); });
    }
}

} // namespace

void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& id)
{
    const RecordingTexts texts = RecordingTextOperations::track(model).texts;
    const auto found = std::find_if(texts.begin(), texts.end(), [&id](const RecordingText& t) { return t.id == id; });
    // With no text of that id the menu is left as it was, without entries added.
    if (found == texts.end())
        return;
    const RecordingText text = *found;
    // The actions hold this plain pointer, so the model must outlive the menu.
    RecordingEditorModel* editor = &model;
    choice(menu, tr("Layout"), RecordingText::layouts(), text.layout,
           [](RecordingText::Layout layout) { return RecordingText::label(layout); },
           [editor, id](RecordingText::Layout layout) { RecordingTextOperations::setTextLayout(*editor, id, layout); });
    QMenu* styles = menu.addMenu(tr("Style"));
    // Styles are commands rather than a state, so unlike the other submenus none is shown as
    // checked.
    for (const RecordingTextStyle style : RecordingTextStyles::all())
        QObject::connect(styles->addAction(RecordingTextStyles::label(style)), &QAction::triggered, styles,
                         [editor, id, style] { RecordingTextOperations::applyTextStyle(*editor, id, style); });
    const auto kindLabel = [](RecordingTextAnimationKind kind) { return RecordingTextAnimation::label(kind); };
    choice(menu, tr("Entrance"), RecordingTextAnimation::kinds(), text.entrance.kind, kindLabel,
           [editor, id](RecordingTextAnimationKind kind) {
               RecordingTextOperations::changeText(*editor, id, false,
                                                   [kind](RecordingText& t) { t.entrance.kind = kind; });
           });
    // Changes only the kind, as the entrance does, and leaves the animation's other fields as they
    // are.
    choice(menu, tr("Exit"), RecordingTextAnimation::kinds(), text.exit.kind, kindLabel,
           [editor, id](RecordingTextAnimationKind kind) {
               RecordingTextOperations::changeText(*editor, id, false, [kind](RecordingText& t) { t.exit.kind = kind; });
           });
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Delete"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    // Captures the id by value, since the caller's reference may be gone by the time the entry is
    // chosen.
    QObject::connect(remove, &QAction::triggered, &menu, [editor, id] { RecordingTextOperations::deleteText(*editor, id); });
}

} // namespace RecordingTextMenu
