#pragma once
// A rectangle of a skinned window in pixels, as Windows writes it: right and bottom are outside.

struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // An empty or inverted rectangle (the main window's spare button, -1, -1, -2, -2) holds no point.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const SkinRect&) const = default;
};

// The rectangle at (x, y) with the given width and height.
inline SkinRect RectAt(int x, int y, int width, int height) {
    return SkinRect{x, y, x + width, y + height};
}
