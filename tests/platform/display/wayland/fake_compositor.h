// A compositor in the test process with wl_compositor and wl_shm only, on one end of a socket
// pair: it keeps a screen of its own, into which each commit copies only the damaged part of
// the attached buffer, as a compositor that repaints damage does, and the whole buffer. It releases a buffer
// once another is committed, unless told to hold them all.
#pragma once
#include <cstdint>
#include <vector>

struct wl_display;

namespace display {

class FakeCompositor {
public:
    FakeCompositor(int32_t width, int32_t height);
    ~FakeCompositor();
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // The client's end of the connection.
    wl_display* Client() const { return client_; }
    // Sends what the client wrote to the compositor, and its answers back, dispatched.
    void Exchange();

    void HoldBuffers(bool hold);
    // Releases every buffer not on the screen.
    void ReleaseBuffers();

    struct Damage {
        int32_t x, y, width, height;
    };
    // Commits that attached a buffer, with the damage each sent.
    const std::vector<std::vector<Damage>>& Commits() const;
    uint32_t ScreenPixel(int32_t x, int32_t y) const;
    // The last committed buffer as it was at its commit: what the compositor repaints from
    // where anything else uncovers the window.
    uint32_t BufferPixel(int32_t x, int32_t y) const;

    struct Server;

private:
    Server* server_;
    wl_display* client_;
};

}  // namespace display
