// A recording's project package: any bytes are read as its project.json (over the default
// project) or refused without harm; a project read is written back and reads again as itself,
// and its edits are read as the editor's edit state, cut and written back without harm.
#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"
#include "fuzz_input.h"
#include "recorder/recording_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<RecordingProject> project = RecordingProject::decode(fuzz_input::bytes(data, size));
    if (!project)
        return 0;
    if (const std::optional<QByteArray> again = project->encode())
        fuzz_input::expect(RecordingProject::decode(*again) == project);
    const std::optional<RecordingEditState> state = RecordingEditState::fromEdits(project->edits);
    if (!state)
        return 0;
    const RecordingClips clips = RecordingClipEdits::clips(state->clips, project->duration);
    fuzz_input::expect(!clips.empty());
    const RecordingCut cut(clips, state->effects.cards());
    fuzz_input::expect(cut.placed.size() == clips.size());
    cut.editPoints();
    RecordingEditState::editedLength(*project);
    fuzz_input::expect(RecordingEditState::fromEdits(state->intoEdits(project->edits)).has_value());
    return 0;
}
