/*
 * Checks the movie text format, its streamed form behind a marker and a size, and frame rendering.
 * A movie text starts with a version line and may set a frame count and a six-digit hex colour.
 * Rendering turns a movie and a frame index into a buffer of premultiplied 32-bit pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/moviecontrol/MovieFormat.h"

namespace {

// Prefixes the movie with the marker and its byte count, each as four bytes, low byte first.
// sizeDelta makes the declared size disagree with the real one.
std::string Streamed(const std::string& movie, uint32_t marker = 0x55665566, int sizeDelta = 0) {
    std::string bytes;
    uint32_t size = static_cast<uint32_t>(movie.size() + sizeDelta);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(marker >> (8 * i)));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(size >> (8 * i)));
    return bytes + movie;
}

TEST(StandInMovie, Parsing) {
    const struct {
        const char* text;
        std::optional<Movie> movie;
    } cases[] = {
        {"KIVMOVIE 1\nframes 8\ncolor ff0080\n", Movie{8, 0xFF0080}},
        {"KIVMOVIE 1\r\nframes 24\r\n", Movie{24, 0x40C0FF}},
        {"KIVMOVIE 1", Movie{}},
        {"KIVMOVIE 2\nframes 8\n", std::nullopt},
        {"FWS\x09", std::nullopt},
        {"", std::nullopt},
        {"KIVMOVIE 1\nframes 0\n", std::nullopt},
        {"KIVMOVIE 1\nframes 241\n", std::nullopt},
        {"KIVMOVIE 1\nframes -3\n", std::nullopt},
        {"KIVMOVIE 1\ncolor 12345\n", std::nullopt},
        {"KIVMOVIE 1\ncolor 12345g\n", std::nullopt},
        {"KIVMOVIE 1\nspeed 3\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseMovie(c.text), c.movie) << c.text;
}

TEST(StandInMovie, StreamFormNeedsMarkerAndExactSize) {
    const std::string movie = "KIVMOVIE 1\nframes 6\n";
    EXPECT_EQ(ParseMovieStream(Streamed(movie)), (Movie{6, 0x40C0FF}));
    EXPECT_FALSE(ParseMovieStream(movie)) << "no marker";
    EXPECT_FALSE(ParseMovieStream(Streamed(movie, 0x66556655)));
    EXPECT_FALSE(ParseMovieStream(Streamed(movie, 0x55665566, 1))) << "cut short";
    EXPECT_FALSE(ParseMovieStream(Streamed(movie, 0x55665566, -1))) << "trailing bytes";
    EXPECT_FALSE(ParseMovieStream(Streamed("", 0x55665566)));
    EXPECT_FALSE(ParseMovieStream(std::string("fUfU", 4)));
}

TEST(StandInMovie, FramesArePremultipliedDotsOnTransparency) {
    const Movie movie{8, 0x40C0FF};
    std::vector<uint32_t> first, second, again;
    RenderFrame(movie, 0, 48, 48, first);
    RenderFrame(movie, 1, 48, 48, second);
    // Frame 8 of an eight-frame movie wraps back to frame 0.
    RenderFrame(movie, 8, 48, 48, again);
    ASSERT_EQ(first.size(), 48u * 48u);
    EXPECT_EQ(first[0], 0u) << "corner transparent";
    EXPECT_EQ(first[24 * 48 + 24], 0u) << "centre of the ring transparent";
    int opaque = 0;
    for (uint32_t pixel : first) {
        uint32_t a = pixel >> 24;
        // Premultiplied: no colour channel exceeds the alpha held in the top byte.
        EXPECT_LE((pixel >> 16) & 0xFF, a);
        EXPECT_LE((pixel >> 8) & 0xFF, a);
        EXPECT_LE(pixel & 0xFF, a);
        opaque += a == 255;
    }
    EXPECT_GT(opaque, 0);
    EXPECT_NE(first, second) << "the frames differ";
    EXPECT_EQ(first, again) << "the movie loops";

    std::vector<uint32_t> none;
    // A zero width gives an empty buffer, even for frame -1.
    RenderFrame(movie, -1, 0, 10, none);
    EXPECT_TRUE(none.empty());
}

} // namespace
