#pragma once

#include <QThread>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A few threads beside one working thread (a copy, a comparison) that take its small jobs in
// turn, so that several are under way at once. The working thread hands jobs over; while too
// many are waiting it runs the one it hands over itself, so that it never races far ahead. Jobs
// run in any order, on any of the threads; they report their own outcome. Belongs to the
// working thread.
class WorkCrew {
public:
    using Job = std::function<void()>;

    // `helpers` threads, started at once at the priority of the thread that makes the crew.
    explicit WorkCrew(int helpers);
    // Drops the jobs still waiting and lets the helpers go, once each has ended its own.
    ~WorkCrew();
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    void hand(Job job);
    // Runs the jobs still waiting (the helpers too) and returns once every job has ended.
    void finish();
    // Forgets the jobs not yet started (after a failure); those under way go on to their end.
    void drop();

private:
    void serve();

    std::mutex lock_;
    std::condition_variable work_;
    std::condition_variable ended_;
    std::deque<Job> waiting_;
    int running_ = 0;
    bool closing_ = false;
    std::vector<std::unique_ptr<QThread>> helpers_;
};
