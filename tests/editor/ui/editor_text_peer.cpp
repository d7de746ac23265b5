// The editor of the texts' X11 round, on the test's display: "editor FOLDER PACKAGE" opens
// PACKAGE in an editor window over a simulated desktop in FOLDER and tells, every 200 ms once it
// shows, the texts (how many, the undo steps, which is selected, the first one's anchor, entrance
// and words), where the text row's time 0 lies with its scale, where the row's plus and menu
// buttons, the inspector's first style, the selected text's frame on the preview and the undo
// button are, and the items of an open menu.
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "editor/tracks/text/ui/recording_text_track_view.h"
#include "editor_peer.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>

namespace {

using editor_peer::centreOf;
using editor_peer::point;
using editor_peer::tell;

QString word(QString text)
{
    return text.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('\n'), QLatin1Char('|'));
}

} // namespace

int main(int argc, char** argv)
{
    return editor_peer::run(argc, argv, [](RecordingEditorWindow& shown) {
        RecordingEditorWindow* window = &shown;
        RecordingEditorModel& model = window->model();
        // The stored list, as the project keeps it.
        const QJsonArray texts = model.effects().texts.items;
        const std::optional<QUuid> selected = model.selected(RecordingEditorModel::Selection::text);
        int chosen = -1;
        for (int i = 0; i < texts.size(); ++i)
            if (QUuid::fromString(texts[i].toObject().value("id").toString()) == selected)
                chosen = i;
        const QJsonObject first = texts.isEmpty() ? QJsonObject() : texts[0].toObject();
        const QString words = first.value("content").toString();
        tell(QStringLiteral("state %1 %2 %3 %4 %5 %6 %7")
                 .arg(texts.size())
                 .arg(model.history().undoStack.size())
                 .arg(chosen)
                 .arg(first.value("x").toDouble())
                 .arg(first.value("y").toDouble())
                 .arg(first.value("entrance").toObject().value("kind").toString(QStringLiteral("-")))
                 .arg(word(words.isEmpty() ? QStringLiteral("-") : words)));
        if (auto* row = window->findChild<RecordingTextTrackView*>(); row && row->isVisible())
            tell(QStringLiteral("row ") + point(row->mapToGlobal(QPointF(RecordingTextTrackView::inset, 15))) +
                 QStringLiteral(" %1").arg(row->pps()));
        if (auto* header = window->findChild<RecordingTextTrackHeader*>(); header && header->isVisible()) {
            tell(QStringLiteral("plus ") + centreOf(header->addButton()));
            tell(QStringLiteral("menu ") + centreOf(header->menuButton()));
        }
        if (auto* style = window->findChild<QAbstractButton*>(QStringLiteral("style-0")); style && style->isVisible())
            tell(QStringLiteral("style-0 ") + centreOf(style));
        if (auto* handles = window->findChild<RecordingTextHandles*>())
            for (const auto& [placement, box] : handles->shown())
                if (placement.text.id == selected)
                    tell(QStringLiteral("box ") + point(handles->mapToGlobal(box.center())));
        if (QAbstractButton* undo = window->topButton(RecordingEditorWindow::TopButton::undo))
            tell(QStringLiteral("undo ") + centreOf(undo));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(top);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    tell(QStringLiteral("item:") + word(action->text()) + QLatin1Char(' ') +
                         point(menu->mapToGlobal(QPointF(menu->actionGeometry(action).center()))));
        }
    });
}
