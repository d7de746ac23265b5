// The editor of the captions' X11 round, on the test's display: "editor FOLDER PACKAGE" opens
// PACKAGE in an editor window over a simulated desktop in FOLDER and tells, every 200 ms once it
// shows, the captions (how many, the undo steps, whether one is selected, the first one's words,
// the look's place and free anchor), where the sidebar's captions tab, the "Create captions"
// button (while it can be pressed), the first caption's bar on the row, the caption editor's
// field and the caption's block on the preview are.
#include "editor/tracks/captions/ui/recording_caption_editor.h"
#include "editor/tracks/captions/ui/recording_caption_handles.h"
#include "editor/tracks/captions/ui/recording_caption_track_view.h"
#include "editor/ui/recording_sidebar.h"
#include "editor_peer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QToolButton>

namespace {

using editor_peer::centreOf;
using editor_peer::point;
using editor_peer::tell;

bool shown(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled();
}

} // namespace

int main(int argc, char** argv)
{
    return editor_peer::run(argc, argv, [](RecordingEditorWindow& window) {
        RecordingEditorModel& model = window.model();
        const QJsonArray captions = model.effects().captions.items;
        const QJsonObject look = model.effects().captions.more.value("look").toObject();
        QStringList words;
        if (!captions.isEmpty())
            for (const QJsonValue& word : captions[0].toObject().value("words").toArray())
                words << word.toObject().value("text").toString();
        tell(QStringLiteral("state %1 %2 %3 %4 %5 %6 %7")
                 .arg(captions.size())
                 .arg(model.history().undoStack.size())
                 .arg(model.selected(RecordingEditorModel::Selection::caption) ? 1 : 0)
                 .arg(words.isEmpty() ? QStringLiteral("-") : words.join(QLatin1Char('_')))
                 .arg(look.value("place").toString(QStringLiteral("-")))
                 .arg(look.value("x").toDouble(-1))
                 .arg(look.value("y").toDouble(-1)));
        const QString captionsTab = RecordingSidebarTabs::name(RecordingEditorSidebar::captions);
        for (auto* segment : window.findChildren<QToolButton*>())
            if (segment->accessibleName() == captionsTab && shown(segment))
                tell(QStringLiteral("tab ") + centreOf(segment));
        if (auto* create = window.findChild<QPushButton*>(QStringLiteral("createCaptions"));
            shown(create))
            tell(QStringLiteral("create ") + centreOf(create));
        if (auto* row = window.findChild<RecordingCaptionTrackView*>(); row && row->isVisible())
            for (const RecordingCaptionTrackView::Bar& bar : row->bars())
                if (bar.piece.caption.id ==
                    QUuid::fromString(captions[0].toObject().value("id").toString()))
                    tell(QStringLiteral("bar ") + point(row->mapToGlobal(bar.rect.center())));
        if (auto* editor = window.findChild<RecordingCaptionEditor*>();
            editor && shown(editor->field()))
            tell(QStringLiteral("field ") + centreOf(editor->field()));
        if (auto* handles = window.findChild<RecordingCaptionHandles*>())
            if (const std::optional<QRectF> target = handles->target();
                target && handles->isVisible())
                tell(QStringLiteral("box ") + point(handles->mapToGlobal(target->center())));
    });
}
