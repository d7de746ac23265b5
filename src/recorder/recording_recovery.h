#pragma once

#include "recorder/recording_question.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class Scheduler;
} // namespace platform

// The takes a crash, a kill or a failed save left in "Recordings in progress", looked at shortly
// after each start of the capture role: a take that holds anything recorded is offered in one
// question ("Recover" or "Delete"), a take that holds nothing (no piece with data, no joined
// output) or whose recording is already saved is deleted without asking. A take folder in use
// by the recorder is never listed, tested or deleted. Takes are tested one after another, each
// with its own time limit off the main thread; a test without an answer in time counts as
// recoverable, so a slow take is never deleted. Main thread, except where said.
namespace RecordingRecovery {

// Seconds from the call at launch to the offer, and the time limit of one take's test.
inline constexpr double delaySeconds = 2.0;
inline constexpr double limitSeconds = 3.0;

enum class Outcome { recoverable, notRecoverable, noAnswer };

struct Services {
    // The clock of the delay and the time limits.
    platform::Scheduler* scheduler = nullptr;
    // "Recordings in progress".
    QString folder;
    // The take folders in use now (the recording under way, then those being saved).
    std::function<QStringList()> active;
    // Saves a take folder as after a normal stop, announced as recovered, and calls `finished`
    // once that save has ended (saved or failed).
    std::function<void(const QString& folder, std::function<void()> finished)> save;
    // The recovery test; none: `canRecover`. Runs off the main thread.
    std::function<bool(const QString& folder)> test;
    double limit = limitSeconds;
};

// Schedules the offer `delaySeconds` from now, once per process; later calls do nothing.
void offerAfterLaunch(Services services);
// Lists, tests, cleans up and asks now; `tested` (tests) runs once the question is shown or
// nothing was left to ask about. A take asked about in a question still open is not listed.
void offer(const Services& services, std::function<void()> tested = {});
// Offers again, at once, when the running program is launched again: it runs on without a
// window, so the "next launch" that a failed save promises the offer at may start no process.
// Nothing before the launch offer has run or while an offer is being tested.
void offerAtRelaunch(const Services& services, std::function<void()> tested = {});

// The folder's subfolders whose standardised path is not in `active`, sorted by name in plain
// string order; empty when the folder cannot be listed. Plain files are never take folders.
QStringList leftovers(const QString& folder, const QStringList& active);
// Runs `test` on `folder` on a thread of its own and gives `done` (on the main thread) its
// answer, or `noAnswer` when `within` seconds pass first; a late answer is dropped.
void check(platform::Scheduler& scheduler, const QString& folder, double within,
           std::function<bool(const QString&)> test, std::function<void(Outcome)> done);
// Whether the take can be rebuilt, or holds something recorded that a save should get a chance
// at: a joined movie or a complete project built inside it, a joined screen movie with a video,
// readable video pieces, or any piece or joined output that holds data. A take whose manifest
// says it is saved holds nothing more, nor does one whose package a build moved into place
// before it could say so (RecordingProjectBuilder::placedUnnoted). Blocking; any thread.
bool canRecover(const QString& folder);

// The question about `count` takes ("Recover" answers true, "Delete", its other button, false).
RecordingQuestion::Text question(int count);
QString otherButton();
// Deletes the folders not in use at this moment (read on the main thread), off the main thread;
// failures are ignored. `done` runs on the main thread afterwards.
void removeUnlessActive(const QStringList& folders, const std::function<QStringList()>& active,
                        std::function<void()> done = {});

// Whether the offer was already scheduled in this process.
bool offered();

} // namespace RecordingRecovery
