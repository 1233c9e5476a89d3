#include "put_image_record.h"

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kPutImage = 72;    // the core request
constexpr int kShmPutImage = 3;  // MIT-SHM's minor request
constexpr int kNoOperation = 127;

// Copies the bytes, so the offset needs no alignment; the value is read in the host's byte order.
uint16_t Card16(const unsigned char* bytes, size_t at) {
    uint16_t value;
    std::memcpy(&value, bytes + at, 2);
    return value;
}

int16_t Int16(const unsigned char* bytes, size_t at) { return int16_t(Card16(bytes, at)); }

uint32_t Card32(const unsigned char* bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes + at, 4);
    return value;
}

}  // namespace

// RECORD wants one connection that only reads the recording and one that controls it. The
// server holds what it recorded until it sends any client anything, so a third connection's
// round trips make it send; their NoOperation says what came before it has been read.
struct PutImageRecord::Connection {
    Display* control = nullptr;
    Display* data = nullptr;
    Display* marker = nullptr;
    XID markerBase = 0;
    // Stays -1 without MIT-SHM, which no request byte (0 to 255) can equal.
    int shmOpcode = -1;
    PutImageRecord* owner = nullptr;

    static void Intercept(XPointer self, XRecordInterceptData* data) {
        auto* x = reinterpret_cast<Connection*>(self);
        const unsigned char* request = data->data;
        // data_len counts 4-byte units; both requests are at least 24 or 40 bytes long.
        if (data->category == XRecordFromClient && request) {
            if (request[0] == kPutImage && data->data_len >= 6)
                x->owner->Note(PutImage{Card32(request, 4), Int16(request, 16), Int16(request, 18),
                                        Card16(request, 12), Card16(request, 14)});
            else if (int(request[0]) == x->shmOpcode && request[1] == kShmPutImage && data->data_len >= 10)
                x->owner->Note(PutImage{Card32(request, 4), Int16(request, 24), Int16(request, 26),
                                        Card16(request, 20), Card16(request, 22)});
            else if (request[0] == kNoOperation && data->id_base == x->markerBase)
                x->owner->NoteMarker();
        }
        XRecordFreeData(data);
    }
};

PutImageRecord::PutImageRecord(const std::string& display) : x_(new Connection) {
    x_->owner = this;
    x_->control = XOpenDisplay(display.c_str());
    x_->data = XOpenDisplay(display.c_str());
    x_->marker = XOpenDisplay(display.c_str());
    int major = 0, minor = 0;
    if (!x_->control || !x_->data || !x_->marker || !XRecordQueryVersion(x_->control, &major, &minor)) return;
    x_->markerBase = XAllocID(x_->marker) & XRecordIdBaseMask(x_->marker);
    int event = 0, error = 0;
    if (!XQueryExtension(x_->control, "MIT-SHM", &x_->shmOpcode, &event, &error)) x_->shmOpcode = -1;

    XRecordRange* ranges[3] = {XRecordAllocRange(), XRecordAllocRange(), XRecordAllocRange()};
    ranges[0]->core_requests = XRecordRange8{kPutImage, kPutImage};
    ranges[1]->core_requests = XRecordRange8{kNoOperation, kNoOperation};
    int count = 2;
    if (x_->shmOpcode > 0) {
        auto opcode = static_cast<unsigned char>(x_->shmOpcode);
        ranges[2]->ext_requests.ext_major = XRecordRange8{opcode, opcode};
        ranges[2]->ext_requests.ext_minor = XRecordRange16{kShmPutImage, kShmPutImage};
        count = 3;
    }
    XRecordClientSpec clients = XRecordAllClients;
    XRecordContext context = XRecordCreateContext(x_->control, 0, &clients, 1, ranges, count);
    for (XRecordRange* range : ranges) XFree(range);
    if (!context) return;
    XSync(x_->control, False);
    reader_ = std::thread(
        [x = x_, context] { XRecordEnableContext(x->data, context, Connection::Intercept, XPointer(x)); });
    // Recording has begun once the server reports the context enabled.
    for (int i = 0; i < 200; ++i) {
        XRecordState* state = nullptr;
        bool enabled = XRecordGetContext(x_->control, context, &state) && state && state->enabled;
        if (state) XRecordFreeState(state);
        if (enabled) {
            recording_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    context_ = context;
}

PutImageRecord::~PutImageRecord() {
    if (context_) {
        XRecordDisableContext(x_->control, context_);
        XSync(x_->control, False);
        if (reader_.joinable()) reader_.join();
        XRecordFreeContext(x_->control, context_);
    }
    if (x_->marker) XCloseDisplay(x_->marker);
    if (x_->data) XCloseDisplay(x_->data);
    if (x_->control) XCloseDisplay(x_->control);
    delete x_;
}

void PutImageRecord::Note(const PutImage& put) {
    std::lock_guard<std::mutex> lock(mutex_);
    puts_.push_back(put);
}

void PutImageRecord::NoteMarker() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++markersSeen_;
    markerSeen_.notify_all();
}

void PutImageRecord::CatchUp() {
    XNoOp(x_->marker);
    XSync(x_->marker, False);
    std::unique_lock<std::mutex> lock(mutex_);
    ++markersSent_;
    markerSeen_.wait_for(lock, std::chrono::seconds(2), [this] { return markersSeen_ >= markersSent_; });
}

std::vector<PutImage> PutImageRecord::Take(unsigned long window) {
    CatchUp();
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<PutImage> taken;
    for (const PutImage& put : puts_)
        if (put.drawable == window) taken.push_back(put);
    puts_.clear();
    return taken;
}

bool PutImageRecord::WaitForWhole(unsigned long window, int width, int height,
                                  std::chrono::milliseconds limit) {
    // Xlib splits an image larger than a request may be into bands of rows.
    std::vector<bool> covered(size_t(height), false);
    // Rows still uncovered; a row put twice is counted once.
    int left = height;
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const PutImage& put : Take(window)) {
            // Only a put spanning the full width counts, so two half-width puts side by side cover
            // nothing.
            if (put.x > 0 || put.x + put.width < width) continue;
            // Clipped to the window: with height 312, a put at y 300 of height 20 covers rows 300
            // to 311.
            for (int y = std::max(put.y, 0); y < std::min(put.y + put.height, height); ++y)
                if (!covered[size_t(y)]) {
                    covered[size_t(y)] = true;
                    --left;
                }
        }
        if (left == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
