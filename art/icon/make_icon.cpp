// Draws Pennyfold's icon (a little shop front on a teal tile) at every size
// the program and the desktop ask for, and writes
//   <out>/window_icon_data.cpp    the pictures as RGBA data for the program
//   <out>/hicolor/<n>x<n>/apps/pennyfold.png   for installing
// Usage: make_icon <out folder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Colour and alpha run from 0 to 1, and the colour is not multiplied by its alpha. Code that mixes
// colours therefore has to weight them by a itself, as over and draw do.
struct Rgba { double r, g, b, a; };

// Both loops in main walk this list, one defining an array for each size and the other referring
// to it by name, so a size added here reaches both.
constexpr std::array<int, 7> kSizes = {16, 24, 32, 48, 64, 128, 256};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Signed distance to a rounded box centred at (cx, cy) with half sizes hw, hh.
double rounded_box(double x, double y, double cx, double cy, double hw, double hh, double r) {
    // The box is shrunk by r on each side, the distance to that smaller box is taken, and r is
    // subtracted at the end, which rounds the corners. For the tile at (0.96, 0.5), qx is 0.2 and
    // qy is -0.26, so the result is 0.2 + 0 - 0.2 = 0, exactly on the edge. Negative results lie
    // inside.
    double qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

Rgba over(Rgba dst, Rgba src) {
    double a = src.a + dst.a * (1 - src.a);
    // Two fully transparent colours would otherwise divide by zero below.
    if (a <= 0) return {0, 0, 0, 0};
    // Dividing by the combined alpha gives back an unmultiplied colour. With both alphas at 0.5
    // the result's alpha is 0.75, and src supplies 0.5 / 0.75, two thirds, of the colour.
    return {(src.r * src.a + dst.r * dst.a * (1 - src.a)) / a,
            (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a,
            (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a, a};
}

Rgba hex(unsigned v, double a = 1) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}

// The picture in unit coordinates (0..1, y down).
Rgba shade(double x, double y) {
    Rgba c{0, 0, 0, 0};
    // The callers pass the result of a comparison, so inside arrives as 1 or 0 and not as a
    // distance.
    auto fill = [&](double inside, Rgba col) {
        if (inside) c = over(c, col);
    };
    // Tile: a teal rounded square with a soft vertical gradient.
    if (rounded_box(x, y, 0.5, 0.5, 0.46, 0.46, 0.2) <= 0) {
        // The blend follows y over the whole picture, while the tile spans only 0.04 to 0.96, so
        // its top edge is already 4% of the way to the bottom colour.
        Rgba top = hex(0x2a9d96), bottom = hex(0x17706b);
        c = over(c, {top.r + (bottom.r - top.r) * y, top.g + (bottom.g - top.g) * y,
                     top.b + (bottom.b - top.b) * y, 1});
    } else {
        // Leaving here clips every later shape to the tile; whatever lies outside stays
        // transparent.
        return c;
    }
    // Shop wall.
    fill(rounded_box(x, y, 0.5, 0.6, 0.27, 0.2, 0.03) <= 0, hex(0xfff4e2));
    // Awning with stripes and a scalloped lower edge.
    bool awning = y >= 0.25 && y <= 0.4 && x >= 0.19 && x <= 0.81;
    // Five stripes, each 0.124 wide. At x = 0.5 this gives 0.31 / 0.124 = 2.5, so stripe 2 and,
    // below, local 0, the middle of that stripe. Left or right of the awning the values mean
    // nothing, but they are used only once awning or scallop holds.
    double stripe = std::floor((x - 0.19) / (0.62 / 5));
    double local = std::fmod((x - 0.19) / (0.62 / 5), 1.0) - 0.5;
    // Each stripe ends in half an ellipse. At y = 0.43 the second term is 0.0625, so local may
    // reach about 0.43 to either side; the ellipse would end 0.06 below the awning, and the 0.455
    // bound trims its tip.
    bool scallop = y > 0.4 && y < 0.455 && x >= 0.19 && x <= 0.81 &&
                   (local * local + (y - 0.4) * (y - 0.4) / 0.0036 * 0.25) < 0.25;
    if (awning || scallop)
        c = over(c, (int(stripe) % 2 == 0) ? hex(0xe07a5f) : hex(0xfff4e2));
    // Door and window.
    fill(rounded_box(x, y, 0.4, 0.66, 0.065, 0.14, 0.02) <= 0, hex(0x3d405b));
    fill(rounded_box(x, y, 0.61, 0.6, 0.09, 0.07, 0.02) <= 0, hex(0x81b29a));
    // A coin over the roof.
    double dx = x - 0.5, dy = y - 0.17;
    // Later shapes cover earlier ones: the coin reaches down to y = 0.255, just over the awning's
    // top edge at 0.25, and its smaller inner disc must follow the larger one.
    if (dx * dx + dy * dy <= 0.085 * 0.085) c = over(c, hex(0xf2cc8f));
    if (dx * dx + dy * dy <= 0.05 * 0.05) c = over(c, hex(0xe9b864));
    return c;
}

// Returns size * size * 4 bytes, row by row from the top, as R, G, B, A with unmultiplied colour,
// the layout png expects.
std::vector<std::uint8_t> draw(int size) {
    constexpr int kSub = 4;  // 4x4 samples a pixel
    std::vector<std::uint8_t> out(std::size_t(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit in the middle of their sub-cells. For size 16, pixel 0 is
                    // sampled at 0.125, 0.375, 0.625 and 0.875 sixteenths.
                    Rgba s = shade((px + (sx + 0.5) / kSub) / size, (py + (sy + 0.5) / kSub) / size);
                    // Weighting by alpha keeps the black of transparent samples from darkening the
                    // edges. If 8 of 16 samples are opaque with red 0.8, r / a is still 0.8,
                    // stored as 204, while alpha becomes 128.
                    r += s.r * s.a; g += s.g * s.a; b += s.b * s.a; a += s.a;
                }
            std::uint8_t* o = &out[(std::size_t(py) * size + px) * 4];
            o[0] = a > 0 ? std::uint8_t(clamp01(r / a) * 255 + 0.5) : 0;
            o[1] = a > 0 ? std::uint8_t(clamp01(g / a) * 255 + 0.5) : 0;
            o[2] = a > 0 ? std::uint8_t(clamp01(b / a) * 255 + 0.5) : 0;
            o[3] = std::uint8_t(clamp01(a / (kSub * kSub)) * 255 + 0.5);
        }
    return out;
}

// ---- a small PNG writer (stored deflate blocks: no compression library) ----

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    // Built once, on the first call: entry i is the remainder of byte i after eight shift steps,
    // so the loop below can take a byte at a time.
    static std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting on entry and on exit cancels out between calls, so a previous result passed as crc
    // continues the same checksum.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 255] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG's lengths and checksums and zlib's trailing checksum
// require.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(std::uint8_t(x >> s));
}

void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, whereas the checksum below also covers the four type
    // letters.
    put32(png, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

std::vector<std::uint8_t> png(int size, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + std::size_t(y) * size * 4,
                   rgba.begin() + std::size_t(y + 1) * size * 4);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes. The 256 picture has 256 * 1025 = 262400 raw bytes,
    // giving four full blocks and a last one of 260. The pos == 0 test lets even empty input
    // produce its one final block.
    for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 260 is written as 04 01 FB
        // FE.
        z.push_back(std::uint8_t(n)); z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n)); z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (last) break;
    }
    // Adler-32 over the raw bytes, filter bytes included, not over the blocks; zlib ends its
    // stream with it.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) { a = (a + c) % 65521; b = (b + a) % 65521; }
    put32(z, (b << 16) | a);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, size); put32(ihdr, size);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <out folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    fs::create_directories(out);
    std::string src =
        "// Made by art/icon/make_icon.cpp at build time.\n"
        "#include \"manifest/window_icon.h\"\n\nnamespace pf::manifest {\nnamespace {\n";
    for (int size : kSizes) {
        auto rgba = draw(size);
        src += "const std::uint8_t kIcon" + std::to_string(size) + "[] = {";
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            if (i % 24 == 0) src += "\n";
            src += std::to_string(rgba[i]) + ",";
        }
        src += "\n};\n";
        fs::path dir = out / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(dir);
        auto bytes = png(size, rgba);
        // Binary mode keeps newline bytes in the picture from being translated on platforms that
        // do so.
        std::ofstream(dir / "pennyfold.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    src += "}  // namespace\n\nconst std::vector<IconPicture>& icon_group() {\n"
           "    static const std::vector<IconPicture> group = {";
    for (int size : kSizes) src += "{" + std::to_string(size) + ", kIcon" + std::to_string(size) + "}, ";
    src += "};\n    return group;\n}\n\n}  // namespace pf::manifest\n";
    const fs::path target = out / "window_icon_data.cpp";
    const fs::path tmp = out / "window_icon_data.cpp.tmp";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename puts it in place.
    std::ofstream(tmp) << src;
    fs::rename(tmp, target);
    return 0;
}
