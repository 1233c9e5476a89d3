#include "wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace display {

void RowBand::Add(RowBand other) {
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    top = std::min(top, other.top);
    bottom = std::max(bottom, other.bottom);
}

bool ShmBuffers::Create(wl_shm* shm, int32_t width, int32_t height, std::string& why) {
    width_ = width;
    height_ = height;
    size_t bytes = size_t(width) * size_t(height) * 4;
    size_ = bytes * buffers_.size();
    int fd = memfd_create("starfield-picture", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(size_)) != 0) {
        why = std::string("no shared memory for the picture: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
        memory_ = nullptr;
        why = std::string("the picture's shared memory cannot be mapped: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(size_));
    close(fd);
    static const wl_buffer_listener listener{Released};
    for (size_t i = 0; i < buffers_.size(); ++i) {
        Buffer& b = buffers_[i];
        b.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory_) + i * bytes);
        b.buffer = wl_shm_pool_create_buffer(pool, int32_t(i * bytes), width, height, width * 4,
                                             WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &listener, &b);
    }
    wl_shm_pool_destroy(pool);
    return true;
}

ShmBuffers::~ShmBuffers() {
    for (Buffer& b : buffers_)
        if (b.buffer) wl_buffer_destroy(b.buffer);
    if (memory_) munmap(memory_, size_);
}

void ShmBuffers::Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

bool ShmBuffers::AnyFree() const {
    return std::any_of(buffers_.begin(), buffers_.end(), [](const Buffer& b) { return b.buffer && !b.busy; });
}

bool ShmBuffers::Attach(wl_surface* surface, const gdi::Surface& client, RECT changed, bool whole,
                        std::vector<RowBand>& damaged) {
    damaged.clear();
    auto free =
        std::find_if(buffers_.begin(), buffers_.end(), [](const Buffer& b) { return b.buffer && !b.busy; });
    if (free == buffers_.end()) return false;
    int index = int(free - buffers_.begin());
    Buffer& to = *free;
    const Buffer* shown = last_ >= 0 ? &buffers_[size_t(last_)] : nullptr;
    int32_t width = std::min(width_, client.width), height = std::min(height_, client.height);
    if (!shown) whole = true;
    if (whole) changed = RECT{0, 0, width, height};
    changed.left = std::max<LONG>(changed.left, 0);
    changed.top = std::max<LONG>(changed.top, 0);
    changed.right = std::min<LONG>(changed.right, width);
    changed.bottom = std::min<LONG>(changed.bottom, height);
    RowBand rect{int32_t(changed.top), int32_t(changed.bottom)};
    if (changed.left >= changed.right) rect = RowBand{};

    // The rows this buffer missed since it last went out come from the client unchanged
    // there since the last picture; the damage is what differs from that picture.
    RowBand copy = to.filled ? to.stale : RowBand{0, height};
    copy.Add(rect);
    size_t rowBytes = size_t(width_) * 4;
    for (int32_t y = copy.top; y < copy.bottom; ++y) {
        const uint32_t* from = client.Row(y);
        uint32_t* row = to.pixels + size_t(y) * size_t(width_);
        bool inRect = y >= rect.top && y < rect.bottom;
        bool differs =
            whole || (inRect && std::memcmp(from + changed.left,
                                            shown->pixels + size_t(y) * size_t(width_) + changed.left,
                                            size_t(changed.right - changed.left) * 4) != 0);
        if (differs) {
            if (!damaged.empty() && damaged.back().bottom == y)
                damaged.back().bottom = y + 1;
            else
                damaged.push_back(RowBand{y, y + 1});
        }
        std::memcpy(row, from, std::min(rowBytes, size_t(width) * 4));
    }
    to.filled = true;
    to.stale = RowBand{};
    if (damaged.empty()) return true;  // the compositor has this picture already
    to.busy = true;
    for (size_t i = 0; i < buffers_.size(); ++i)
        if (int(i) != index)
            for (const RowBand& band : damaged) buffers_[i].stale.Add(band);
    last_ = index;
    wl_surface_attach(surface, to.buffer, 0, 0);
    for (const RowBand& band : damaged)
        wl_surface_damage_buffer(surface, whole ? 0 : int32_t(changed.left), band.top,
                                 whole ? width : int32_t(changed.right - changed.left),
                                 band.bottom - band.top);
    return true;
}

}  // namespace display
