// Draws the programs' icon, a star burst on a transparent background, and writes it as an
// .ico file of six images: 48, 32 and 16 pixels at 4 bits per pixel (the standard 16-colour
// palette), then the same sizes at 8 bits per pixel. The committed starfield.ico is this
// program's output; a test checks that it still is. The same artwork, in its 8-bit colours
// with the mask as alpha, is also written as PNG for the desktop's icon theme.
//
//   draw-starfield-icon OUTPUT.ico
//   draw-starfield-icon --png SIZE OUTPUT.png
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The standard 16-colour palette, in its usual order.
const Rgb kStandardPalette[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};
constexpr int kWhite = 15, kYellow = 11, kOlive = 3;

// The 8-bit palette: index 0 is the black behind transparent pixels, then a ramp from the
// white centre through yellow to the amber ray tips, then the outline's dark amber.
constexpr int kRampSize = 64;

Rgb RampColour(double f) {  // f: 0 at the centre, 1 at the longest ray's tip
    struct Stop {
        double at;
        Rgb colour;
    };
    const Stop stops[] = {{0.0, {255, 255, 255}},
                          {0.16, {255, 255, 230}},
                          {0.34, {255, 238, 110}},
                          {0.62, {255, 204, 20}},
                          {1.0, {200, 120, 0}}};
    for (size_t i = 1; i < sizeof stops / sizeof stops[0]; ++i) {
        if (f > stops[i].at) continue;
        double t = (f - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
        auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
        const Rgb &a = stops[i - 1].colour, &b = stops[i].colour;
        return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
    }
    return stops[4].colour;
}

// Whether the star covers the point (x, y), in pixels from the centre: a round core,
// four long rays along the axes and four shorter diagonal ones, each tapering to a point.
bool InStar(double x, double y, double size) {
    double r = std::hypot(x, y);
    if (r <= 0.13 * size) return true;
    struct Ray {
        double dx, dy, length, halfWidth;
    };
    const double d = std::sqrt(0.5);
    const Ray rays[] = {
        {1, 0, 0.47, 0.085}, {-1, 0, 0.47, 0.085}, {0, 1, 0.47, 0.085}, {0, -1, 0.47, 0.085},
        {d, d, 0.34, 0.06},  {-d, d, 0.34, 0.06},  {d, -d, 0.34, 0.06}, {-d, -d, 0.34, 0.06},
    };
    for (const Ray& ray : rays) {
        double along = (x * ray.dx + y * ray.dy) / size;
        double across = std::fabs(x * ray.dy - y * ray.dx);
        // Half a pixel at least, so a ray keeps its tip at small sizes.
        double halfWidth = std::fmax(0.5, ray.halfWidth * size * (1 - along / ray.length));
        if (along >= 0 && along <= ray.length && across <= halfWidth) return true;
    }
    return false;
}

struct Picture {
    int size;
    std::vector<bool> opaque;      // rows top to bottom
    std::vector<bool> outline;     // opaque pixels that ring the star, drawn dark
    std::vector<double> distance;  // 0 centre .. 1 tip, per pixel
};

Picture Draw(int size) {
    Picture p{size, std::vector<bool>(size * size), std::vector<bool>(size * size),
              std::vector<double>(size * size)};
    constexpr int kSamples = 4;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    double x = col + (sx + 0.5) / kSamples - size / 2.0;
                    double y = row + (sy + 0.5) / kSamples - size / 2.0;
                    covered += InStar(x, y, size);
                }
            double cx = col + 0.5 - size / 2.0, cy = row + 0.5 - size / 2.0;
            p.opaque[row * size + col] = covered * 2 >= kSamples * kSamples;
            p.distance[row * size + col] = std::fmin(1.0, std::hypot(cx, cy) / (0.5 * size));
        }
    // A dark ring around the star keeps it readable on a light background too; at 16 pixels
    // it would fill the gaps between the rays, so the small star has dark ray tips instead.
    if (size < 32) return p;
    std::vector<bool> star = p.opaque;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            if (star[row * size + col]) continue;
            bool touches = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int x = col + dx, y = row + dy;
                touches |= x >= 0 && y >= 0 && x < size && y < size && star[y * size + x];
            }
            p.opaque[row * size + col] = p.outline[row * size + col] = touches;
        }
    return p;
}

int StandardIndex(double f, int size) { return f < 0.2 ? kWhite : size < 32 && f > 0.7 ? kOlive : kYellow; }

int RampIndex(double f) { return 1 + int(std::lround(f * (kRampSize - 1))); }

constexpr int kRampOutline = kRampSize + 1;
const Rgb kOutlineColour = {150, 90, 0};

Rgb PaletteColour(int i, int bitsPerPixel) {
    return bitsPerPixel == 4   ? kStandardPalette[i]
           : i == 0            ? Rgb{0, 0, 0}
           : i <= kRampSize    ? RampColour(double(i - 1) / (kRampSize - 1))
           : i == kRampOutline ? kOutlineColour
                               : Rgb{0, 0, 0};
}

int PixelIndex(const Picture& p, int at, int bitsPerPixel) {
    return !p.opaque[at]       ? 0
           : p.outline[at]     ? (bitsPerPixel == 4 ? kOlive : kRampOutline)
           : bitsPerPixel == 4 ? StandardIndex(p.distance[at], p.size)
                               : RampIndex(p.distance[at]);
}

class Writer {
public:
    void Byte(uint8_t v) { bytes.push_back(v); }
    void Word(uint16_t v) {
        Byte(uint8_t(v));
        Byte(uint8_t(v >> 8));
    }
    void Dword(uint32_t v) {
        Word(uint16_t(v));
        Word(uint16_t(v >> 16));
    }
    std::vector<uint8_t> bytes;
};

// One icon image: header with doubled height, colour table, colour rows and mask rows,
// both bottom-up with rows padded to 32 bits.
std::vector<uint8_t> EncodeImage(const Picture& p, int bitsPerPixel) {
    const int size = p.size, colours = 1 << bitsPerPixel;
    const int colourStride = (size * bitsPerPixel + 31) / 32 * 4, maskStride = (size + 31) / 32 * 4;
    Writer w;
    w.Dword(40);
    w.Dword(uint32_t(size));
    w.Dword(uint32_t(size * 2));
    w.Word(1);
    w.Word(uint16_t(bitsPerPixel));
    w.Dword(0);  // uncompressed
    w.Dword(uint32_t((colourStride + maskStride) * size));
    w.Dword(0);
    w.Dword(0);
    w.Dword(0);
    w.Dword(0);
    for (int i = 0; i < colours; ++i) {
        Rgb c = PaletteColour(i, bitsPerPixel);
        w.Byte(c.b);
        w.Byte(c.g);
        w.Byte(c.r);
        w.Byte(0);
    }
    for (int row = size - 1; row >= 0; --row) {
        std::vector<uint8_t> line(colourStride);
        for (int col = 0; col < size; ++col) {
            int index = PixelIndex(p, row * size + col, bitsPerPixel);
            if (bitsPerPixel == 8)
                line[col] = uint8_t(index);
            else
                line[col / 2] |= uint8_t(col % 2 ? index : index << 4);
        }
        w.bytes.insert(w.bytes.end(), line.begin(), line.end());
    }
    for (int row = size - 1; row >= 0; --row) {
        std::vector<uint8_t> line(maskStride);
        for (int col = 0; col < size; ++col)
            if (!p.opaque[row * size + col]) line[col / 8] |= uint8_t(0x80 >> (col % 8));
        w.bytes.insert(w.bytes.end(), line.begin(), line.end());
    }
    return w.bytes;
}

// The picture as 8-bit RGBA rows, transparent where the icon's mask is.
bool WritePng(const Picture& p, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> rgba(size_t(p.size) * p.size * 4);
    for (int at = 0; at < p.size * p.size; ++at) {
        Rgb c = PaletteColour(PixelIndex(p, at, 8), 8);
        uint8_t* pixel = &rgba[size_t(at) * 4];
        pixel[0] = c.r;
        pixel[1] = c.g;
        pixel[2] = c.b;
        pixel[3] = p.opaque[at] ? 255 : 0;
    }
    bool written = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, p.size, p.size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int row = 0; row < p.size; ++row) png_write_row(png, &rgba[size_t(row) * p.size * 4]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

int WriteIcon(const char* path) {
    struct Entry {
        int size, bitsPerPixel;
        std::vector<uint8_t> image;
    };
    std::vector<Entry> entries;
    for (int bitsPerPixel : {4, 8})
        for (int size : {48, 32, 16})
            entries.push_back({size, bitsPerPixel, EncodeImage(Draw(size), bitsPerPixel)});

    Writer w;
    w.Word(0);
    w.Word(1);  // icon
    w.Word(uint16_t(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const Entry& e : entries) {
        w.Byte(uint8_t(e.size));
        w.Byte(uint8_t(e.size));
        w.Byte(e.bitsPerPixel == 4 ? 16 : 0);
        w.Byte(0);
        w.Word(1);
        w.Word(uint16_t(e.bitsPerPixel));
        w.Dword(uint32_t(e.image.size()));
        w.Dword(offset);
        offset += uint32_t(e.image.size());
    }
    for (const Entry& e : entries) w.bytes.insert(w.bytes.end(), e.image.begin(), e.image.end());

    FILE* out = std::fopen(path, "wb");
    if (!out || std::fwrite(w.bytes.data(), 1, w.bytes.size(), out) != w.bytes.size() ||
        std::fclose(out) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--png") == 0) {
        int size = std::atoi(argv[2]);
        if (size != 16 && size != 32 && size != 48) {
            std::fprintf(stderr, "%s: the icon is drawn at 16, 32 or 48 pixels, not %s\n", argv[0], argv[2]);
            return 2;
        }
        if (WritePng(Draw(size), argv[3])) return 0;
        std::perror(argv[3]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico | --png SIZE OUTPUT.png\n", argv[0]);
        return 2;
    }
    return WriteIcon(argv[1]);
}
