// The scenes row as the editor's controller puts it on the timeline: at its place, offered by
// the "Add track" menu and shown only for a recording with a camera.
#include "editor/editor_packages.h"
#include "editor/tracks/scenes/recording_scene_operations.h"
#include "editor/tracks/scenes/ui/recording_scene_track_view.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_panels.h"
#include "support/test_support.h"

#include "editor/tracks/scenes/scene_packages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace scene_row_test {

class SceneRow : public testing_support::SimDesktopTest {};

TEST_F(SceneRow, isOfferedAndShownOnlyWithACamera)
{
    const RecordingEditorController controller;
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& each) { return each.place == 8; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->entry, "Scenes track");
    for (const bool camera : {false, true}) {
        const std::unique_ptr<RecordingEditorModel> model = editor_testing::loadedModel(
            scene_packages::make(root(), camera ? QStringLiteral("Camera") : QStringLiteral("Plain"), 6, camera));
        ASSERT_TRUE(model->isLoaded());
        EXPECT_EQ(row->offered(*model), camera);
        EXPECT_FALSE(row->shown(*model));
        row->add(*model);
        EXPECT_EQ(row->shown(*model), camera);
        EXPECT_EQ(row->height(*model), RecordingSceneTrackView::rowHeight);
    }
    RecordingEditorPanels::reset();
}

} // namespace scene_row_test
