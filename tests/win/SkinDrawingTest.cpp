/*
 * Checks the skin drawing toolkit against real pixels. PNG resources load through LoadPngResource,
 * CSkinCanvas draws them into a 32-bit DIB section held by Dib, and AllPixels and NoPixel read the
 * result back pixel by pixel. Every test runs inside the GDI+ session that the SkinTest fixture
 * starts, and pixels are read only after the GdipGraphics has been reset. The window tests build
 * SkinnedTestWnd, send it mouse messages directly and read the button's colour back from the
 * screen, which ties hover state, invalidation and painting together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/GdiplusSession.h"
#include "framework/Wnd.h"
#include "ui/BufferedPaint.h"
#include "ui/PngResource.h"
#include "ui/SkinCanvas.h"
#include "ui/SkinMouse.h"
#include "ui/TextFont.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The test images of TestResources.rc (tests/win/make-skin-fixtures.py).
constexpr int kStripId = 9001;    // 12 x 16, two cells of 12 x 8
constexpr int kNoiseId = 9002;    // 128 x 128, about 64 KiB of PNG
constexpr int kNotPngId = 9003;   // bytes of another file under type "PNG"
constexpr int kMissingId = 9999;
// Colours are compared through Dib::Rgb, which drops the alpha byte, so these constants hold only
// red, green and blue.
constexpr DWORD kNormalRgb = 0xC03020; // cell 0
constexpr DWORD kHoverRgb = 0x2050C0;  // cell 1

// Fixture for every GDI+ test: SetUp fails the test unless the session starts, and the session
// lives as long as the fixture.
class SkinTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gdiplus_.Start()); }

private:
    CGdiplusSession gdiplus_;
};

// A 32-bit top-down DIB section with a memory context, filled with one colour.
class Dib {
public:
    // With a null DC, CreateCompatibleDC gives a memory context compatible with the screen. The
    // section is selected into it, so GDI and GDI+ calls on Dc() write straight into pixels_.
    Dib(int width, int height, DWORD fill) : width_(width) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down, so row y starts at y * width, which is the
        // indexing Rgb uses.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        section_.Reset(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<DWORD*>(bits);
        previous_ = SelectObject(dc_, section_.Get());
        // The fill writes all four bytes including alpha. The tests pass 0xFF000000 for opaque
        // black, which Rgb reads as 0.
        for (int i = 0; i < width * height; ++i) pixels_[i] = fill;
    }
    // Restores the previously selected object before deleting the context. section_ releases the
    // bitmap afterwards, because members are destroyed after the destructor body runs.
    ~Dib() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    // The colour without alpha, as 0xRRGGBB.
    DWORD Rgb(int x, int y) const { return pixels_[y * width_ + x] & 0xFFFFFF; }

private:
    // Row length in pixels, needed by Rgb for top-down indexing.
    int width_;
    HDC dc_ = nullptr;
    ScopedGdiObject section_;
    HGDIOBJ previous_ = nullptr;
    DWORD* pixels_ = nullptr;
};

// Every pixel of the rectangle has the colour; the first one that does not is reported.
testing::AssertionResult AllPixels(const Dib& dib, const SkinRect& area, DWORD rgb) {
    // Rows are scanned top to bottom over a half-open rectangle: right and bottom are excluded, so
    // an empty rectangle passes.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (dib.Rgb(x, y) != rgb) {
                return testing::AssertionFailure() << std::hex << "pixel " << std::dec << x << ", " << y
                                                   << " is " << std::hex << dib.Rgb(x, y) << ", not " << rgb;
            }
        }
    }
    return testing::AssertionSuccess();
}

// Fails at the first pixel of the rectangle that has the colour; the cell test uses it to show
// that the neighbouring cell left no trace.
testing::AssertionResult NoPixel(const Dib& dib, const SkinRect& area, DWORD rgb) {
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (dib.Rgb(x, y) == rgb) return testing::AssertionFailure() << "pixel " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

// Committed private memory of this process, walked region by region (what Windows calls private bytes).
SIZE_T PrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    const BYTE* address = nullptr;
    // Each VirtualQuery call reports one region starting at address, beginning at zero. The loop
    // ends when the query no longer fills the structure.
    while (VirtualQuery(address, &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const BYTE* next = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
        // Stops on wrap-around or on a region that does not advance, either of which would
        // otherwise loop forever.
        if (next <= address) break;
        address = next;
    }
    return total;
}

// A missing id and bytes that do not decode both give an empty image. The good images must report
// exactly their fixture sizes through ImageBounds.
TEST_F(SkinTest, PngResourcesLoadAtTheirSizeOrNotAtAll) {
    EXPECT_FALSE(LoadPngResource(kMissingId));
    EXPECT_FALSE(LoadPngResource(kNotPngId)) << "bytes that are no PNG give no image";
    GdipImage strip = LoadPngResource(kStripId);
    ASSERT_TRUE(strip);
    EXPECT_EQ(ImageBounds(strip.Get()), RectAt(0, 0, 12, 16));
    GdipImage noise = LoadPngResource(kNoiseId);
    ASSERT_TRUE(noise);
    EXPECT_EQ(ImageBounds(noise.Get()), RectAt(0, 0, 128, 128));
}

TEST_F(SkinTest, ReleasedImagesGiveTheirMemoryBack) {
    // Twenty loads before the baseline is taken, so one-time allocations are already in the first
    // measurement.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(LoadPngResource(kNoiseId));
    SIZE_T before = PrivateBytes();
    // Each image goes out of scope at the end of its iteration. A thousand loads of about 64 KiB
    // each must therefore leave less than 8 MiB of growth.
    for (int i = 0; i < 1000; ++i) {
        GdipImage image = LoadPngResource(kNoiseId);
        ASSERT_TRUE(image) << "load " << i;
    }
    SIZE_T after = PrivateBytes();
    // A load that kept its 64 KiB of PNG bytes would leave about 64 MiB behind.
    EXPECT_LT(after, before + 8 * 1024 * 1024) << "grew by " << (after - before) / 1024 << " KiB";
}

TEST_F(SkinTest, CellsDrawTheirOwnPixels) {
    GdipImage strip = LoadPngResource(kStripId);
    ASSERT_TRUE(strip);
    const struct {
        const char* what;
        SkinRect button;
        int cell;
        DWORD rgb, other;
        int edge; // border of the button left unchecked for the cell's colour (scaled edges)
    } cases[] = {
        {"normal cell", RectAt(2, 3, 12, 8), 0, kNormalRgb, kHoverRgb, 0},
        {"hover cell", RectAt(2, 3, 12, 8), 1, kHoverRgb, kNormalRgb, 0},
        // A button larger than the strip's cells (the settings window's OK button) scales the cell and
        // takes nothing of its neighbour. (Wine's GDI+ may leave one corner pixel of a scaled image.)
        {"hover cell scaled up", RectAt(2, 3, 14, 10), 1, kHoverRgb, kNormalRgb, 1},
        {"normal cell scaled up", RectAt(2, 3, 14, 10), 0, kNormalRgb, kHoverRgb, 1},
    };
    // Each case draws on a fresh 24 x 20 opaque black DIB, so pixels left by an earlier case
    // cannot hide a failure.
    for (const auto& c : cases) {
        Dib dib(24, 20, 0xFF000000);
        GdipGraphics graphics = GraphicsForDc(dib.Dc());
        ASSERT_TRUE(graphics);
        CSkinCanvas canvas(graphics.Get());
        EXPECT_TRUE(canvas.DrawCell(strip.Get(), kTwoCellStrip, c.button, c.cell)) << c.what;
        graphics.Reset();
        // Shrinks the button by edge on every side. For the scaled cases, 14 x 10 at (2, 3)
        // becomes the area from (3, 4) to (15, 12), excluding the right and bottom edges.
        SkinRect inner = {c.button.left + c.edge, c.button.top + c.edge, c.button.right - c.edge,
                          c.button.bottom - c.edge};
        EXPECT_TRUE(AllPixels(dib, inner, c.rgb)) << c.what;
        EXPECT_TRUE(NoPixel(dib, c.button, c.other)) << c.what << ": the other cell shows";
        // The pixel at (right, bottom) lies diagonally just outside the half-open button rectangle
        // and must still be black.
        EXPECT_EQ(dib.Rgb(c.button.right, c.button.bottom), 0u) << c.what << ": nothing outside the button";
    }
}

// A null image or a null font makes each call return false, and the black DIB stays untouched.
TEST_F(SkinTest, MissingImagesAndFontsAreSkipped) {
    Dib dib(10, 10, 0xFF000000);
    GdipGraphics graphics = GraphicsForDc(dib.Dc());
    CSkinCanvas canvas(graphics.Get());
    EXPECT_FALSE(canvas.DrawImage(nullptr, RectAt(0, 0, 10, 10)));
    EXPECT_FALSE(canvas.DrawCell(nullptr, kTwoCellStrip, RectAt(0, 0, 10, 10), 1));
    EXPECT_FALSE(canvas.Text(L"x", nullptr, 0xFFFFFFFF, 0, 0));
    graphics.Reset();
    EXPECT_TRUE(AllPixels(dib, RectAt(0, 0, 10, 10), 0));
}

TEST_F(SkinTest, FillsLinesAndText) {
    Dib dib(120, 40, 0xFF000000);
    GdipGraphics graphics = GraphicsForDc(dib.Dc());
    ASSERT_TRUE(graphics);
    CSkinCanvas canvas(graphics.Get());
    EXPECT_TRUE(canvas.Fill(RectAt(2, 2, 10, 5), 0xFFFAFAFA));
    EXPECT_TRUE(canvas.Line(0, 10, 119, 10, 0xFFE0E7EA));
    TextFont font = CreateTextFont(12);
    ASSERT_TRUE(font.font);
    EXPECT_TRUE(canvas.Text(L"提示 Ok", font.font.Get(), 0xFFFFFFFF, TextBox{10, 14, 100, 20}));
    graphics.Reset();

    EXPECT_TRUE(AllPixels(dib, RectAt(2, 2, 10, 5), 0xFAFAFA));
    // RectAt(2, 2, 10, 5) covers x 2 to 11 and y 2 to 6. (1, 1) lies above and to the left of it,
    // and (12, 7) below and to the right.
    EXPECT_EQ(dib.Rgb(1, 1), 0u);
    EXPECT_EQ(dib.Rgb(12, 7), 0u);
    EXPECT_EQ(dib.Rgb(50, 10), 0xE0E7EAu);
    // The line drawn along y 10 must not spill into row 9.
    EXPECT_EQ(dib.Rgb(50, 9), 0u) << "one pixel wide";
    // Counts non-black pixels in the text box, 100 wide and 20 high from (10, 14). More than 20
    // means glyphs were drawn.
    int lit = 0;
    for (int y = 14; y < 34; ++y) {
        for (int x = 10; x < 110; ++x) lit += dib.Rgb(x, y) != 0;
    }
    EXPECT_GT(lit, 20) << "the text left its glyphs in its box";
    // Rows 36 to 39 of the 40-row DIB lie below the text box and must stay black.
    EXPECT_TRUE(AllPixels(dib, RectAt(0, 36, 120, 4), 0)) << "and nothing below it";
}

// When the preferred face is missing, the fallback is taken at one pixel more than asked: 12
// becomes 13 and 13 becomes 14. When both faces are missing, a family and font are still created.
TEST_F(SkinTest, TextFontPrefersItsFaceAndFallsBackOnePixelLarger) {
    const wchar_t* missing = L"Morvane Missing Face";
    const struct {
        const char* what;
        int size;
        const wchar_t* preferred;
        const wchar_t* fallback;
        bool tookFallback;
        float pixels;
    } cases[] = {
        // The harness maps 微软雅黑 and 宋体 to an installed CJK face.
        {"preferred installed", 12, kPreferredFace, kFallbackFace, false, 12},
        {"preferred missing", 12, missing, kFallbackFace, true, 13},
        {"title size, preferred missing", 13, missing, kFallbackFace, true, 14},
        {"both missing: generic face", 12, missing, L"Morvane Missing Too", true, 13},
    };
    for (const auto& c : cases) {
        TextFont font = CreateTextFont(c.size, c.preferred, c.fallback);
        EXPECT_EQ(font.fallback, c.tookFallback) << c.what;
        ASSERT_TRUE(font.family) << c.what;
        ASSERT_TRUE(font.font) << c.what;
        // Size and unit are read back from GDI+ itself. The unit must be pixels, so the size
        // compares directly with the case's value.
        REAL size = 0;
        Unit unit = UnitWorld;
        EXPECT_EQ(GdipGetFontSize(font.font.Get(), &size), Ok);
        EXPECT_EQ(GdipGetFontUnit(font.font.Get(), &unit), Ok);
        EXPECT_EQ(size, c.pixels) << c.what;
        EXPECT_EQ(unit, UnitPixel) << c.what;
    }
}

// A small skinned window built from the toolkit: a black background and one button drawn from the
// strip, with the hover, drag and paint routines of the dialog windows.
class SkinnedTestWnd : public CWnd {
public:
    static constexpr int kWidth = 60, kHeight = 40;
    // One button at x 20 to 31 and y 10 to 17, the 12 x 8 cell at its own size. Its index 0
    // matches HoverBit(0).
    static constexpr SkinRect kButtons[] = {{20, 10, 32, 18}};

    // Loaded when the window object is built; SetUp asserts that it loaded.
    GdipImage strip = LoadPngResource(kStripId);
    // Bit set of hovered buttons, as returned by HoverAt.
    HoverFlags hover = 0;
    // Counts drag requests that reach WM_SYSCOMMAND, instead of running the move loop.
    int drags = 0;
    // Counts WM_PAINT messages; the hover test uses it to show that a move within the button
    // triggers no repaint.
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
        case WM_ERASEBKGND:
            // Returning nonzero claims the background as erased. WM_PAINT fills the whole kWidth x
            // kHeight area itself.
            return 1;
        case WM_PAINT: {
            ++paints;
            // Paints into CBufferedPaint's canvas at the window's full size. The cell follows bit
            // 0 of hover: cell 1 when hovered, cell 0 otherwise.
            CBufferedPaint paint(m_hWnd, kWidth, kHeight);
            CSkinCanvas& canvas = paint.Canvas();
            canvas.Fill(RectAt(0, 0, kWidth, kHeight), 0xFF000000);
            canvas.DrawCell(strip.Get(), kTwoCellStrip, kButtons[0], (hover & HoverBit(0)) ? 1 : 0);
            return 0;
        }
        case WM_MOUSEMOVE: {
            POINT at = MousePoint(lparam);
            // HoverAt returns the new hover set and the buttons whose look changed. Only those
            // buttons are invalidated, so a move within the same button repaints nothing.
            HoverChange change = HoverAt(kButtons, HoverPolicy::Exclusive, hover, at.x, at.y);
            hover = change.hover;
            InvalidateButtons(m_hWnd, kButtons, change.invalidate);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            POINT at = MousePoint(lparam);
            // Only a press outside the buttons asks DragWindow to move the window; a press on the
            // button does nothing here.
            if (PressDrags(kButtons, nullptr, at.x, at.y)) DragWindow(m_hWnd);
            return 0;
        }
        case WM_SYSCOMMAND:
            // Counted, not carried out: the move loop would wait for a real mouse.
            if (wparam == 0xF012) ++drags;
            return 0;
        }
        return Default(message, wparam, lparam);
    }
};

class SkinWindowTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The class is registered before CreateEx uses it by name.
        ASSERT_TRUE(CWnd::RegisterWindowClass(L"MorvaneSkinTestWindow"));
        // A visible, topmost popup of the window's size at screen position (100, 100), so its
        // pixels can be read back from the screen.
        ASSERT_TRUE(window.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"MorvaneSkinTestWindow", L"skin",
                                    WS_POPUP | WS_VISIBLE, RECT{100, 100, 100 + SkinnedTestWnd::kWidth,
                                                                100 + SkinnedTestWnd::kHeight},
                                    nullptr));
        ASSERT_TRUE(window.strip);
        // UpdateWindow paints at once, so the first ButtonRgb already sees the normal cell.
        window.UpdateWindow();
    }
    void TearDown() override { window.DestroyWindow(); }

    // The button's colour on the window, read back from the screen.
    DWORD ButtonRgb() {
        // (25, 12) lies inside the button at x 20 to 31, y 10 to 17. The COLORREF's red, green and
        // blue are packed back as 0xRRGGBB to compare with the cell constants.
        HDC dc = GetDC(window.m_hWnd);
        COLORREF colour = GetPixel(dc, 25, 12);
        ReleaseDC(window.m_hWnd, dc);
        return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    }
    void MoveTo(int x, int y) {
        // Sent, not posted, so hover is already updated on return. UpdateWindow then runs any
        // paint that the move invalidated.
        window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        window.UpdateWindow();
    }

    SkinnedTestWnd window;
};

TEST_F(SkinWindowTest, TheMouseSelectsTheCellThePaintShows) {
    EXPECT_EQ(ButtonRgb(), kNormalRgb);
    MoveTo(25, 12);
    EXPECT_EQ(window.hover, HoverBit(0));
    EXPECT_EQ(ButtonRgb(), kHoverRgb);

    int paints = window.paints;
    MoveTo(26, 12);
    // (26, 12) is still on the button, so the hover set is unchanged and no paint is counted.
    EXPECT_EQ(window.paints, paints) << "staying on the button repaints nothing";

    // (5, 5) lies outside the button, so hover clears and the normal cell is repainted.
    MoveTo(5, 5);
    EXPECT_EQ(window.hover, 0u);
    EXPECT_EQ(ButtonRgb(), kNormalRgb) << "back on the background, the normal look returns";
}

TEST_F(SkinWindowTest, PressesOnTheBackgroundDragTheWindow) {
    // (25, 12) is on the button and must not drag. (5, 35) is on the background and counts one
    // drag.
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 12));
    EXPECT_EQ(window.drags, 0) << "a press on the button";
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 35));
    EXPECT_EQ(window.drags, 1);
}

} // namespace
