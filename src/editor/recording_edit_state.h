#pragma once

#include "editor/recording_canvas.h"
#include "editor/recording_clip.h"
#include "editor/recording_cut.h"
#include "recorder/recording_project.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// One overlay track: its item list, whether its row stays on the timeline while empty
// (`shown`), whether its items are left out of the video (`hidden`), and the family's further
// fields as stored (a caption track's look, language and edited flag, the key overlay's mode,
// grouping, look and edited flag). The lists are shared between snapshots until one changes.
struct RecordingTrack {
    QJsonArray items;
    bool shown = false;
    bool hidden = false;
    QJsonObject more;

    bool operator==(const RecordingTrack&) const = default;
    // The row is on the timeline.
    bool present() const { return shown || !items.isEmpty(); }
};

// The effects of a project: the pointer, zoom, camera, scenes, texts, masks, images, captions,
// keys and audio.
struct RecordingEffects {
    enum class Family { zoom, scenes, texts, masks, images, captions, keys };
    static constexpr std::array families{Family::zoom,   Family::scenes,   Family::texts,
                                         Family::masks,  Family::images,   Family::captions,
                                         Family::keys};

    bool showPointer = true;
    QJsonObject pointer;
    QJsonObject camera;
    QJsonObject audio;
    RecordingTrack zoom;
    RecordingTrack scenes;
    RecordingTrack texts;
    RecordingTrack masks;
    RecordingTrack images;
    RecordingTrack captions;
    RecordingTrack keys;

    bool operator==(const RecordingEffects&) const = default;

    RecordingTrack& track(Family family);
    const RecordingTrack& track(Family family) const;
    // The key of the family in the stored edits ("zoom", "texts"...) and of its item list
    // ("zooms", "texts", "segments"...).
    static const char* partKey(Family family);
    static const char* itemsKey(Family family);

    // The texts in card layout with finite times; none while the text track is hidden.
    std::vector<RecordingCutCard> cards() const;
    // Whether the camera's style shows it (read as the style reads it: a style without the key,
    // the default edits' included, shows it).
    bool cameraShown() const;
    // Whether the picture uses the camera: its style shown, or a scene not screen only.
    bool usesCamera() const;
};

// One snapshot of what the user edits: the unit of a commit and of undo.
struct RecordingEditState {
    RecordingClips clips;
    RecordingCanvas canvas;
    RecordingEffects effects;

    bool operator==(const RecordingEditState&) const = default;

    // The stored edits read into a state; none when a clip does not decode, naming it in `why`
    // (may be null). Clips are kept as stored (the model repairs them against the recording's
    // length).
    static std::optional<RecordingEditState> fromEdits(const QJsonObject& edits, QString* why = nullptr);
    // The stored edits with this state written into them; keys the editor does not know stay.
    QJsonObject intoEdits(const QJsonObject& edits) const;
    // The seconds the edited output lasts: the cut's duration when the edits hold clips or
    // title cards, else the recording's own duration.
    static double editedLength(const RecordingProject& project);
};

// The snapshot history: the newest `limit` states to return to and those undone.
template <typename Snapshot> struct RecordingUndo {
    static constexpr std::size_t limit = 200;

    std::vector<Snapshot> undoStack;
    std::vector<Snapshot> redoStack;

    void record(Snapshot before)
    {
        undoStack.push_back(std::move(before));
        if (undoStack.size() > limit)
            undoStack.erase(undoStack.begin(),
                            undoStack.begin() + std::ptrdiff_t(undoStack.size() - limit));
        redoStack.clear();
    }
    std::optional<Snapshot> undo(Snapshot current)
    {
        if (undoStack.empty())
            return std::nullopt;
        Snapshot back = std::move(undoStack.back());
        undoStack.pop_back();
        redoStack.push_back(std::move(current));
        return back;
    }
    std::optional<Snapshot> redo(Snapshot current)
    {
        if (redoStack.empty())
            return std::nullopt;
        Snapshot again = std::move(redoStack.back());
        redoStack.pop_back();
        undoStack.push_back(std::move(current));
        return again;
    }
};
