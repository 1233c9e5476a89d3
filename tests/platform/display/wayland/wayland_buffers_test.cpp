// The window's wl_shm pictures against a compositor in the test process that repaints only
// what is damaged: what it shows must be the client's pixels after every picture, and the
// damage exactly the rows that changed.
#include "wayland_buffers.h"

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <cstring>
#include <random>
#include <set>

#include "fake_compositor.h"

namespace display {
namespace {

constexpr int32_t kWidth = 37;  // odd, and not a multiple of any vector width
constexpr int32_t kHeight = 20;

class WaylandBuffersTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry_ = wl_display_get_registry(compositor_.Client());
        static const wl_registry_listener listener{
            [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
                auto* test = static_cast<WaylandBuffersTest*>(data);
                if (std::strcmp(interface, wl_compositor_interface.name) == 0)
                    test->wlCompositor_ = static_cast<wl_compositor*>(
                        wl_registry_bind(registry, name, &wl_compositor_interface, 4));
                if (std::strcmp(interface, wl_shm_interface.name) == 0)
                    test->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
            },
            [](void*, wl_registry*, uint32_t) {},
        };
        wl_registry_add_listener(registry_, &listener, this);
        compositor_.Exchange();
        ASSERT_TRUE(wlCompositor_ && shm_);
        surface_ = wl_compositor_create_surface(wlCompositor_);
        std::string why;
        ASSERT_TRUE(buffers_.Create(shm_, kWidth, kHeight, why)) << why;
    }

    // One present of the changed rectangle; the rows it damaged, or none when nothing was sent.
    std::set<int32_t> Present(const RECT& changed, bool whole = false) {
        std::vector<RowBand> damaged;
        size_t before = compositor_.Commits().size();
        EXPECT_TRUE(buffers_.Attach(surface_, client_, changed, whole, damaged));
        if (!damaged.empty()) wl_surface_commit(surface_);
        compositor_.Exchange();
        std::set<int32_t> rows;
        if (compositor_.Commits().size() == before) return rows;
        for (const FakeCompositor::Damage& d : compositor_.Commits().back())
            for (int32_t y = d.y; y < d.y + d.height; ++y) rows.insert(y);
        return rows;
    }

    void ExpectScreenIsClient(const char* what) {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                ASSERT_EQ(compositor_.ScreenPixel(x, y), client_.Row(y)[x])
                    << what << " at " << x << "," << y;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                ASSERT_EQ(compositor_.BufferPixel(x, y), client_.Row(y)[x])
                    << what << ": the buffer at " << x << "," << y;
    }

    void TearDown() override {
        if (surface_) wl_surface_destroy(surface_);
        if (shm_) wl_shm_destroy(shm_);
        if (wlCompositor_) wl_compositor_destroy(wlCompositor_);
        if (registry_) wl_registry_destroy(registry_);
    }

    FakeCompositor compositor_{kWidth, kHeight};
    wl_registry* registry_ = nullptr;
    wl_compositor* wlCompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_surface* surface_ = nullptr;
    ShmBuffers buffers_;
    gdi::Surface client_{kWidth, kHeight};
};

TEST_F(WaylandBuffersTest, OnlyTheRowsThatChangedAreDamagedAndTheScreenEndsUpWithThePicture) {
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) client_.Row(y)[x] = uint32_t(y * 1000 + x);
    std::set<int32_t> all;
    for (int32_t y = 0; y < kHeight; ++y) all.insert(y);
    EXPECT_EQ(Present(client_.Bounds()), all) << "the first picture";
    ExpectScreenIsClient("the first picture");

    struct Step {
        const char* what;
        std::vector<POINT> changes;
        RECT rect;
        std::set<int32_t> damaged;
    };
    const Step steps[] = {
        {"the right end of one row", {{kWidth - 1, 5}}, {0, 0, kWidth, kHeight}, {5}},
        {"the left end of one row, in a narrow rectangle", {{0, 7}}, {0, 7, 1, 8}, {7}},
        {"two rows apart", {{3, 3}, {30, 12}}, {0, 0, kWidth, kHeight}, {3, 12}},
        {"the first and the last row",
         {{10, 0}, {10, kHeight - 1}},
         {0, 0, kWidth, kHeight},
         {0, kHeight - 1}},
        {"nothing, in a rectangle said to have changed", {}, {0, 0, kWidth, kHeight}, {}},
        {"three rows in a row", {{1, 8}, {2, 9}, {3, 10}}, {0, 8, kWidth, 11}, {8, 9, 10}},
    };
    for (const Step& s : steps) {
        for (const POINT& p : s.changes) client_.Row(p.y)[p.x] ^= 0x00FFFFFF;
        EXPECT_EQ(Present(s.rect), s.damaged) << s.what;
        ExpectScreenIsClient(s.what);
    }
}

// Buffers go round: each one filled must also catch up with the pictures it missed.
TEST_F(WaylandBuffersTest, ManyPicturesThroughTheBuffersInTurnKeepTheScreenRight) {
    Present(client_.Bounds(), true);
    std::mt19937 random(7);
    for (int picture = 0; picture < 200; ++picture) {
        std::set<int32_t> changed;
        RECT rect{kWidth, kHeight, 0, 0};
        for (int n = int(random() % 4); n > 0; --n) {
            int32_t x = int32_t(random() % kWidth), y = int32_t(random() % kHeight);
            client_.Row(y)[x] += 1 + random() % 255;
            changed.insert(y);
            rect = RECT{std::min<LONG>(rect.left, x), std::min<LONG>(rect.top, y),
                        std::max<LONG>(rect.right, x + 1), std::max<LONG>(rect.bottom, y + 1)};
        }
        if (changed.empty()) rect = RECT{0, 0, 0, 0};
        ASSERT_EQ(Present(rect), changed) << "picture " << picture;
        ExpectScreenIsClient("after many pictures");
    }
}

TEST_F(WaylandBuffersTest, WhenTheCompositorHoldsEveryBufferThePictureWaitsForOneBack) {
    compositor_.HoldBuffers(true);
    int sent = 0;
    for (int picture = 0; picture < 5; ++picture) {
        client_.Row(picture)[0] = 0x123456;
        std::vector<RowBand> damaged;
        // Every picture so far: what is held back since the last one sent goes out with the next.
        if (!buffers_.Attach(surface_, client_, RECT{0, 0, kWidth, picture + 1}, sent == 0, damaged)) break;
        wl_surface_commit(surface_);
        compositor_.Exchange();
        ++sent;
    }
    EXPECT_EQ(sent, 3);
    EXPECT_FALSE(buffers_.AnyFree());
    compositor_.ReleaseBuffers();
    compositor_.Exchange();
    ASSERT_TRUE(buffers_.AnyFree());
    EXPECT_FALSE(Present(RECT{0, 0, kWidth, 5}).empty());
    ExpectScreenIsClient("after the buffers came back");
}

}  // namespace
}  // namespace display
