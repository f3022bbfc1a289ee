#include "tools/moviecontrol/MovieFormat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Compared exactly after trimming, so "KIVMOVIE 1 " matches but a different case or a tab does
// not.
constexpr std::string_view kHeader = "KIVMOVIE 1";
constexpr int kMaxFrames = 240;
constexpr int kDots = 8;

// Drops trailing CR and spaces, so CRLF files parse, and leading spaces only; tabs are kept and
// will make a line fail.
std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return line;
}

std::optional<long> Number(std::string_view text, int base) {
    // No sign is accepted and at most eight digits, so negative numbers and long strings are
    // rejected before any arithmetic is done.
    if (text.empty() || text.size() > 8) return std::nullopt;
    long value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// Each colour channel is scaled by alpha to match the premultiplied output. For example, 0x40C0FF
// at alpha 0.5 gives A=lround(127.5)=0x80, R=0x20, G=0x60, B=0x80, so the pixel is 0x80206080.
uint32_t Premultiplied(uint32_t rgb, double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    auto channel = [&](int shift) {
        return static_cast<uint32_t>(std::lround(((rgb >> shift) & 0xFF) * alpha)) << shift;
    };
    return (static_cast<uint32_t>(std::lround(alpha * 255)) << 24) | channel(16) | channel(8) | channel(0);
}

} // namespace

// Blank lines are skipped, keys that are missing keep the Movie defaults, a repeated key keeps its
// last value, and an unknown key rejects the whole text.
std::optional<Movie> ParseMovie(std::string_view bytes) {
    Movie movie;
    bool first = true;
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string_view line = Trimmed(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (first) {
            if (line != kHeader) return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, blank);
        std::string_view value = Trimmed(line.substr(blank + 1));
        if (key == "frames") {
            std::optional<long> frames = Number(value, 10);
            if (!frames || *frames < 1 || *frames > kMaxFrames) return std::nullopt;
            movie.frames = static_cast<int>(*frames);
        } else if (key == "color") {
            std::optional<long> color = Number(value, 16);
            // Exactly six digits are needed, so "fff" is rejected even though it is valid hex.
            if (!color || value.size() != 6) return std::nullopt;
            movie.color = static_cast<uint32_t>(*color);
        } else {
            return std::nullopt;
        }
    }
    // Empty input never sees the header line and is rejected.
    if (first) return std::nullopt;
    return movie;
}

std::optional<Movie> ParseMovieStream(std::string_view bytes) {
    if (bytes.size() < 8) return std::nullopt;
    auto word = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        return value;
    };
    // Both words are little-endian, and the size must equal the byte count after the 8-byte prefix
    // exactly.
    if (word(0) != 0x55665566u || word(4) != bytes.size() - 8) return std::nullopt;
    return ParseMovie(bytes.substr(8));
}

void RenderFrame(const Movie& movie, int frame, int width, int height, std::vector<uint32_t>& pixels) {
    pixels.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), 0);
    if (width <= 0 || height <= 0) return;
    const double pi = std::acos(-1.0);
    const double cx = width / 2.0, cy = height / 2.0;
    const double ring = std::min(width, height) * 0.34;
    const double dot = std::max(1.5, std::min(width, height) * 0.11);
    // Negative frames wrap upward: frame -1 with 12 frames gives ((-1 % 12) + 12) % 12 = 11.
    int step = ((frame % movie.frames) + movie.frames) % movie.frames;
    // Maps the step onto the eight dots, e.g. step 5 of 12 frames gives 5*8/12 = 3.
    int bright = step * kDots / movie.frames;
    for (int k = 0; k < kDots; ++k) {
        // Dot 0 sits at the top (-pi/2), and with rows running downward, increasing k goes
        // clockwise.
        double angle = 2 * pi * k / kDots - pi / 2;
        double dx = cx + ring * std::cos(angle), dy = cy + ring * std::sin(angle);
        // The bright dot, and a fading tail behind it.
        int behind = ((bright - k) % kDots + kDots) % kDots;
        double strength = 1.0 - behind * 0.11;
        // Only the clipped box around the dot, one pixel wider on each side, is visited.
        for (int y = std::max(0, static_cast<int>(dy - dot - 1)); y < std::min(height, static_cast<int>(dy + dot + 2)); ++y) {
            for (int x = std::max(0, static_cast<int>(dx - dot - 1)); x < std::min(width, static_cast<int>(dx + dot + 2)); ++x) {
                double distance = std::hypot(x + 0.5 - dx, y + 0.5 - dy);
                // A pixel whose centre lies half a pixel inside the edge is fully covered, and
                // coverage fades linearly to zero half a pixel outside it.
                double coverage = std::clamp(dot - distance + 0.5, 0.0, 1.0);
                // Where dots overlap, the higher k overwrites rather than blends.
                if (coverage > 0) pixels[static_cast<size_t>(y) * width + x] = Premultiplied(movie.color, coverage * strength);
            }
        }
    }
}
