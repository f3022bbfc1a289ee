// Reads the built client as a data file and checks the skin it carries: every "PNG" resource
// decodes with GDI+ at the size its window draws it with, button strips have a distinct hover
// cell, images drawn repeatedly over themselves are opaque, and the icon has its three sizes.
#include <windows.h>

#include <objidl.h>
#include <shlwapi.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/GdiplusSession.h"
#include "tests/win/TestSupport.h"

namespace {

using namespace Gdiplus::DllExports;

enum class Cells { One, Vertical, Horizontal };

struct SkinCase {
    int id;
    int width;
    int height;
    Cells layout;
    int cellWidth;  // with the cell height, the size of one state of a button strip
    int cellHeight;
    bool opaque;    // drawn again and again onto the window without a repaint in between
};

// clang-format off
const SkinCase kSkin[] = {
    // Main window.
    {109, 1155, 687, Cells::One, 1155, 687, false},
    {104, 31, 93, Cells::Vertical, 31, 31, false},
    {112, 25, 75, Cells::Vertical, 25, 25, false},
    {124, 91, 66, Cells::Vertical, 91, 33, false},
    {122, 91, 66, Cells::Vertical, 91, 33, false},
    {123, 91, 66, Cells::Vertical, 91, 33, false},
    {121, 91, 66, Cells::Vertical, 91, 33, false},
    // Game window.
    {107, 800, 500, Cells::One, 800, 500, true},
    {108, 48, 29, Cells::One, 48, 29, false},
    {113, 59, 46, Cells::Vertical, 59, 23, false},
    {101, 82, 46, Cells::Vertical, 82, 23, false},
    {102, 82, 46, Cells::Vertical, 82, 23, false},
    {115, 128, 16, Cells::Horizontal, 16, 16, true},
    {106, 70, 46, Cells::Vertical, 70, 23, false},
    {111, 81, 20, Cells::Horizontal, 27, 20, false},
    {110, 81, 20, Cells::Horizontal, 27, 20, false},
    {114, 81, 20, Cells::Horizontal, 27, 20, false},
    {103, 81, 20, Cells::Horizontal, 27, 20, false},
    {128, 136, 216, Cells::Vertical, 136, 24, true},
    {151, 82, 25, Cells::One, 82, 25, false},
    {152, 82, 25, Cells::One, 82, 25, false},
    // Customer-service chat window.
    {154, 818, 47, Cells::One, 818, 47, true},
    {155, 40, 60, Cells::Vertical, 40, 20, false},
    {156, 39, 47, Cells::One, 39, 47, false},
    // Settings window.
    {141, 340, 188, Cells::One, 340, 188, true},
    {139, 10, 30, Cells::Vertical, 10, 10, false},
    {138, 24, 12, Cells::Horizontal, 12, 12, false},
    {137, 70, 48, Cells::Vertical, 70, 24, false},
    // Boss-key window; the OK strip is shared with the settings window.
    {130, 355, 169, Cells::One, 355, 169, true},
    {127, 11, 33, Cells::Vertical, 11, 11, false},
    {129, 60, 42, Cells::Vertical, 60, 21, false},
};
// clang-format on

// A decoded image with its pixels read once (32-bit ARGB, rows top-down).
struct Decoded {
    bool loaded = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class SkinResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gdiplus.Start());
        const std::wstring client = TestBinFolder() + L"morvane.exe";
        module.Reset(LoadLibraryExW(client.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(module) << "cannot open the client as data: " << GetLastError();
    }

    // The raw bytes of a resource of the client, empty when it has none of that type and id.
    std::string Bytes(const wchar_t* type, int id) const {
        HRSRC found = FindResourceW(module.Get(), MAKEINTRESOURCEW(id), type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module.Get(), found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data) return {};
        return std::string(static_cast<const char*>(data), SizeofResource(module.Get(), found));
    }

    Decoded Decode(int id) const {
        Decoded out;
        const std::string bytes = Bytes(L"PNG", id);
        if (bytes.empty()) return out;
        IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<UINT>(bytes.size()));
        if (!stream) return out;
        Gdiplus::GpBitmap* bitmap = nullptr;
        const Gdiplus::Status status = GdipCreateBitmapFromStream(stream, &bitmap);
        stream->Release();
        if (status != Gdiplus::Ok || !bitmap) return out;
        UINT width = 0, height = 0;
        GdipGetImageWidth(bitmap, &width);
        GdipGetImageHeight(bitmap, &height);
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        Gdiplus::GpRect all(0, 0, out.width, out.height);
        Gdiplus::BitmapData data{};
        if (GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) ==
            Gdiplus::Ok) {
            out.pixels.resize(static_cast<size_t>(width) * height);
            for (UINT y = 0; y < height; ++y) {
                const auto* row = static_cast<const uint32_t*>(data.Scan0) + y * (data.Stride / 4);
                std::copy(row, row + width, out.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
            }
            GdipBitmapUnlockBits(bitmap, &data);
            out.loaded = true;
        }
        GdipDisposeImage(bitmap);
        return out;
    }

    // How many pixels differ between cell a and cell b of a strip.
    static int DifferingPixels(const Decoded& image, const SkinCase& c, int a, int b) {
        int count = 0;
        for (int y = 0; y < c.cellHeight; ++y) {
            for (int x = 0; x < c.cellWidth; ++x) {
                const int dx = c.layout == Cells::Horizontal ? c.cellWidth : 0;
                const int dy = c.layout == Cells::Vertical ? c.cellHeight : 0;
                if (image.At(x + a * dx, y + a * dy) != image.At(x + b * dx, y + b * dy)) ++count;
            }
        }
        return count;
    }

    CGdiplusSession gdiplus;
    ScopedModule module;
};

TEST_F(SkinResourcesTest, EveryImageDecodesAtTheSizeItsWindowUses) {
    for (const SkinCase& c : kSkin) {
        const Decoded image = Decode(c.id);
        ASSERT_TRUE(image.loaded) << "PNG " << c.id;
        EXPECT_EQ(image.width, c.width) << "PNG " << c.id;
        EXPECT_EQ(image.height, c.height) << "PNG " << c.id;
        // Whole cells only: a strip's reader steps through the image in cells of this size.
        EXPECT_EQ(image.width % c.cellWidth, 0) << "PNG " << c.id;
        EXPECT_EQ(image.height % c.cellHeight, 0) << "PNG " << c.id;
    }
}

TEST_F(SkinResourcesTest, TheHoverCellOfEveryButtonLooksDifferent) {
    for (const SkinCase& c : kSkin) {
        if (c.layout == Cells::One || c.id == 128 || c.id == 115) continue; // not buttons
        const Decoded image = Decode(c.id);
        ASSERT_TRUE(image.loaded) << "PNG " << c.id;
        const int cellPixels = c.cellWidth * c.cellHeight;
        // A visible change: at least a fifth of the cell, not a stray pixel.
        EXPECT_GT(DifferingPixels(image, c, 0, 1), cellPixels / 5) << "PNG " << c.id;
    }
    // The customer-service button keeps its two looks in two images.
    const Decoded hovered = Decode(151);
    const Decoded normal = Decode(152);
    ASSERT_TRUE(hovered.loaded && normal.loaded);
    int differing = 0;
    for (size_t i = 0; i < hovered.pixels.size(); ++i) differing += hovered.pixels[i] != normal.pixels[i];
    EXPECT_GT(differing, 82 * 25 / 5);
}

TEST_F(SkinResourcesTest, ImagesDrawnOverThemselvesAreOpaque) {
    // The spinner and the bind-button frames are drawn straight onto the window, one over the
    // last: a transparent pixel would let the previous frame show through.
    for (const SkinCase& c : kSkin) {
        if (!c.opaque) continue;
        const Decoded image = Decode(c.id);
        ASSERT_TRUE(image.loaded) << "PNG " << c.id;
        int translucent = 0;
        for (uint32_t argb : image.pixels) translucent += (argb >> 24) != 0xFF;
        EXPECT_EQ(translucent, 0) << "PNG " << c.id;
    }
    // Under the spinner (16 x 16 at (4, 4)) both looks of the clearing button are the same, so
    // the opaque frames fit whichever cell is shown.
    const Decoded clearing = Decode(102);
    ASSERT_TRUE(clearing.loaded);
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x) EXPECT_EQ(clearing.At(x, y), clearing.At(x, y + 23)) << x << "," << y;
}

TEST_F(SkinResourcesTest, TheMainBackgroundIsShapedByItsAlphaAndHoldsTheBrowserArea) {
    const Decoded background = Decode(109);
    ASSERT_TRUE(background.loaded);
    const auto alpha = [&](int x, int y) { return background.At(x, y) >> 24; };
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_EQ(alpha(1154, 686), 0u);
    EXPECT_EQ(alpha(1154, 0), 0u);
    // The panel that holds the buttons (at y 89 to 155) and the browser area (470, 155)-(1053, 562)
    // is solid throughout: a see-through pixel of a layered window lets clicks fall through it.
    int holes = 0;
    for (int y = 70; y < 600; ++y)
        for (int x = 440; x < 1082; ++x) holes += alpha(x, y) != 0xFFu;
    EXPECT_EQ(holes, 0);
}

// Numeric ids as themselves, a named resource as -1.
BOOL CALLBACK CollectPngId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) {
    const int id = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1;
    reinterpret_cast<std::set<int>*>(out)->insert(id);
    return TRUE;
}

TEST_F(SkinResourcesTest, TheClientCarriesNoOtherPngResources) {
    std::set<int> carried;
    EnumResourceNamesW(module.Get(), L"PNG", CollectPngId, reinterpret_cast<LONG_PTR>(&carried));
    std::set<int> listed;
    for (const SkinCase& c : kSkin) listed.insert(c.id);
    EXPECT_EQ(carried, listed);
}

TEST_F(SkinResourcesTest, TheApplicationIconHasItsThreeSizes) {
#pragma pack(push, 2)
    struct GroupEntry {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const std::string group = Bytes(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, 5);
    ASSERT_GE(group.size(), 6u);
    const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(group.size(), 6u + count * sizeof(GroupEntry));
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const GroupEntry*>(group.data() + 6 + i * sizeof(GroupEntry));
        EXPECT_EQ(entry->width, entry->height);
        EXPECT_EQ(entry->bitCount, 32);
        sizes.insert(entry->width);
        EXPECT_FALSE(Bytes(MAKEINTRESOURCEW(3) /* RT_ICON */, entry->id).empty()) << entry->id;
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

} // namespace
