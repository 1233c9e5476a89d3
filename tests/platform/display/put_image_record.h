// What another X client sends to a window's pixels, seen from outside through the RECORD
// extension: every PutImage and MIT-SHM ShmPutImage request any client makes, with its
// target and rectangle, so a test can tell which rows a program put out and when. Xlib
// stays out of this header: its macros clash with the test framework's.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PutImage {
    unsigned long drawable = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class PutImageRecord {
public:
    // Starts recording on the named display; Ok() says whether it could.
    explicit PutImageRecord(const std::string& display);
    ~PutImageRecord();
    bool Ok() const { return recording_; }

    // The puts into `window` the server took since the last Take, oldest first.
    std::vector<PutImage> Take(unsigned long window);
    // Waits up to `limit` for puts into `window` that cover `width` x `height` from the
    // top-left corner, whole rows at a time; true when they came. The puts it looked at are
    // taken.
    bool WaitForWhole(unsigned long window, int width, int height, std::chrono::milliseconds limit);

    struct Connection;

private:
    void Note(const PutImage& put);
    void NoteMarker();
    // Returns once every request the server took so far has been read from the recording.
    void CatchUp();

    Connection* x_ = nullptr;
    unsigned long context_ = 0;
    bool recording_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<PutImage> puts_;
    std::condition_variable markerSeen_;
    uint64_t markersSent_ = 0, markersSeen_ = 0;
};
