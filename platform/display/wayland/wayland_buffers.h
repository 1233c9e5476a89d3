// Wayland pictures: a window's wl_shm buffers, a few of them, so a present never waits for
// the compositor to give one back. Each present fills a free buffer from the client pixels
// and damages only the rows that differ from what the compositor was last given.
#pragma once
#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/surface.h"

namespace display {

// A band of rows [top, bottom); empty when top >= bottom.
struct RowBand {
    int32_t top = 0;
    int32_t bottom = 0;
    bool Empty() const { return top >= bottom; }
    void Add(RowBand other);
};

class ShmBuffers {
public:
    // False when the shared memory cannot be had; `why` then says so.
    bool Create(wl_shm* shm, int32_t width, int32_t height, std::string& why);
    ~ShmBuffers();

    // Attaches a free buffer holding `client`, damages the rows of `changed` that differ
    // from the last attached one (all of them with `whole`) and returns the damaged runs of
    // rows; none (and nothing attached) when the picture is the one the compositor has.
    // False when every buffer is still the compositor's; nothing is attached then.
    bool Attach(wl_surface* surface, const gdi::Surface& client, RECT changed, bool whole,
                std::vector<RowBand>& damaged);
    // Whether a buffer is free to take a picture.
    bool AnyFree() const;

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        bool busy = false;    // the compositor's until it releases it
        RowBand stale;        // rows older than the last attached picture
        bool filled = false;  // has held a picture
    };
    static void Released(void* data, wl_buffer* buffer);

    int32_t width_ = 0;
    int32_t height_ = 0;
    void* memory_ = nullptr;
    size_t size_ = 0;
    // Three: one on the screen, one the compositor may still read, one to fill.
    std::array<Buffer, 3> buffers_;
    int last_ = -1;  // the buffer attached last
};

}  // namespace display
