#pragma once
// The stand-in player's own movie format and its frames. A movie is a short text:
//   KIVMOVIE 1
//   frames 12        number of frames of one turn (1..240)
//   color 40c0ff     colour of the dots, hexadecimal RRGGBB
// Each frame is a ring of eight dots, one of them bright, the bright one moving on by one dot per
// frame: a spinner. Frames are drawn as premultiplied 32-bit pixels (0xAARRGGBB), transparent
// outside the dots.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct Movie {
    int frames = 12;
    uint32_t color = 0x40C0FF;
    bool operator==(const Movie&) const = default;
};

// The movie in a file's bytes; nothing when they are not a movie.
std::optional<Movie> ParseMovie(std::string_view bytes);

// The movie in a stream load's bytes: the marker 0x55665566, the 4-byte size, then the movie.
// Nothing when the marker is wrong, the size disagrees with the bytes that follow, or they are
// not a movie.
std::optional<Movie> ParseMovieStream(std::string_view bytes);

// Frame `frame` (any number: taken modulo the movie's frames) into width x height pixels, rows from
// the top.
void RenderFrame(const Movie& movie, int frame, int width, int height, std::vector<uint32_t>& pixels);
