#include "fake_compositor.h"

#include <poll.h>
#include <sys/socket.h>
#include <wayland-client-core.h>
#include <wayland-server.h>

#include <algorithm>
#include <stdexcept>

namespace display {

struct FakeCompositor::Server {
    wl_display* display = nullptr;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> screen;
    std::vector<uint32_t> buffer;
    std::vector<std::vector<Damage>> commits;
    bool hold = false;
    wl_resource* attached = nullptr;  // for the next commit
    bool attachPending = false;
    std::vector<Damage> damage;
    wl_resource* onScreen = nullptr;
    std::vector<wl_resource*> unreleased;

    void Commit() {
        if (!attachPending) return;
        attachPending = false;
        if (attached) {
            wl_shm_buffer* shm = wl_shm_buffer_get(attached);
            if (!shm) throw std::runtime_error("not a wl_shm buffer");
            wl_shm_buffer_begin_access(shm);
            const auto* data = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
            size_t stride = size_t(wl_shm_buffer_get_stride(shm));
            for (const Damage& d : damage)
                for (int32_t y = std::max(d.y, 0); y < std::min(d.y + d.height, height); ++y)
                    for (int32_t x = std::max(d.x, 0); x < std::min(d.x + d.width, width); ++x)
                        screen[size_t(y) * size_t(width) + size_t(x)] =
                            reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
            for (int32_t y = 0; y < height; ++y)
                std::copy_n(reinterpret_cast<const uint32_t*>(data + size_t(y) * stride), width,
                            buffer.begin() + ptrdiff_t(y) * width);
            wl_shm_buffer_end_access(shm);
        }
        commits.push_back(damage);
        damage.clear();
        if (onScreen && onScreen != attached) unreleased.push_back(onScreen);
        onScreen = attached;
        if (!hold) Release();
    }
    void Release() {
        for (wl_resource* buffer : unreleased)
            if (buffer != onScreen) wl_buffer_send_release(buffer);
        unreleased.clear();
    }
};

namespace {

using Server = FakeCompositor::Server;

Server* Of(wl_resource* resource) { return static_cast<Server*>(wl_resource_get_user_data(resource)); }

const struct wl_surface_interface kSurface = {
    [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
    [](wl_client*, wl_resource* surface, wl_resource* buffer, int32_t, int32_t) {
        Of(surface)->attached = buffer;
        Of(surface)->attachPending = true;
    },
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, uint32_t) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource* surface) { Of(surface)->Commit(); },
    [](wl_client*, wl_resource*, int32_t) {},
    [](wl_client*, wl_resource*, int32_t) {},
    [](wl_client*, wl_resource* surface, int32_t x, int32_t y, int32_t width, int32_t height) {
        Of(surface)->damage.push_back(FakeCompositor::Damage{x, y, width, height});
    },
    [](wl_client*, wl_resource*, int32_t, int32_t) {},
};

const struct wl_compositor_interface kCompositor = {
    [](wl_client* client, wl_resource* compositor, uint32_t id) {
        wl_resource* surface =
            wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
        wl_resource_set_implementation(surface, &kSurface, Of(compositor), nullptr);
    },
    [](wl_client*, wl_resource*, uint32_t) {},
};

}  // namespace

FakeCompositor::FakeCompositor(int32_t width, int32_t height) : server_(new Server) {
    server_->width = width;
    server_->height = height;
    server_->screen.assign(size_t(width) * size_t(height), 0xDEADBEEF);
    server_->buffer = server_->screen;
    server_->display = wl_display_create();
    wl_display_init_shm(server_->display);
    wl_global_create(server_->display, &wl_compositor_interface, 4, server_,
                     [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                         wl_resource* resource =
                             wl_resource_create(client, &wl_compositor_interface, int(version), id);
                         wl_resource_set_implementation(resource, &kCompositor, data, nullptr);
                     });
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair");
    wl_client_create(server_->display, ends[0]);
    client_ = wl_display_connect_to_fd(ends[1]);
    if (!client_) throw std::runtime_error("no client connection");
}

FakeCompositor::~FakeCompositor() {
    wl_display_disconnect(client_);
    wl_display_destroy_clients(server_->display);
    wl_display_destroy(server_->display);
    delete server_;
}

void FakeCompositor::Exchange() {
    for (int i = 0; i < 3; ++i) {
        wl_display_flush(client_);
        wl_event_loop_dispatch(wl_display_get_event_loop(server_->display), 0);
        wl_display_flush_clients(server_->display);
        while (wl_display_prepare_read(client_) != 0) wl_display_dispatch_pending(client_);
        pollfd connection{wl_display_get_fd(client_), POLLIN, 0};
        if (poll(&connection, 1, 0) > 0)
            wl_display_read_events(client_);
        else
            wl_display_cancel_read(client_);
        wl_display_dispatch_pending(client_);
    }
}

void FakeCompositor::HoldBuffers(bool hold) { server_->hold = hold; }

void FakeCompositor::ReleaseBuffers() { server_->Release(); }

const std::vector<std::vector<FakeCompositor::Damage>>& FakeCompositor::Commits() const {
    return server_->commits;
}

uint32_t FakeCompositor::ScreenPixel(int32_t x, int32_t y) const {
    return server_->screen[size_t(y) * size_t(server_->width) + size_t(x)];
}

}  // namespace display

namespace display {

uint32_t FakeCompositor::BufferPixel(int32_t x, int32_t y) const {
    return server_->buffer[size_t(y) * size_t(server_->width) + size_t(x)];
}

}  // namespace display
