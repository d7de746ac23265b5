#pragma once

// A pipe that wakes a thread sleeping in poll(): wake() from any thread makes readEnd()
// readable until drain() runs on the polling thread. Both ends are non-blocking and closed on
// exec; a full pipe already wakes, so wake() never blocks.
class WakePipe final {
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    bool isValid() const { return read_ >= 0; }
    int readEnd() const { return read_; }
    void wake() const;
    void drain() const;

private:
    int read_ = -1;
    int write_ = -1;
};
