#include "ui/MainSkin.h"

#include <cstring>
#include <vector>

#include "framework/Handles.h"
#include "ui/PngResource.h"
#include "ui/SkinCanvas.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// A window's device context (the screen's for a null window), released at the end of the scope.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A memory device context with one object selected into it, both gone at the end of the scope.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryDc() {
        if (previous_) SelectObject(dc_, previous_);
        if (dc_) DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Get() const { return dc_; }
    void Select(HGDIOBJ object) { previous_ = SelectObject(dc_, object); }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

} // namespace

bool CMainSkin::Load() {
    background_ = LoadPngResource(kBackgroundPng);
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i] = LoadPngResource(kButtonPngs[i]);
    SkinRect bounds = ImageBounds(background_.Get());
    width_ = bounds.Width();
    height_ = bounds.Height();
    return background_.IsValid();
}

void CMainSkin::Release() {
    background_.Reset();
    for (GdipImage& button : buttons_) button.Reset();
}

bool CMainSkin::CopyBackground(BYTE* topRow, int stride) {
    // The background is as large as the frame and already premultiplied: its rows are copied, which
    // costs a fraction of a scaled draw.
    GpRect whole(0, 0, width_, height_);
    BitmapData pixels = {};
    auto* bitmap = static_cast<GpBitmap*>(background_.Get());
    if (GdipBitmapLockBits(bitmap, &whole, ImageLockModeRead, PixelFormat32bppPARGB, &pixels) != Ok) return false;
    for (int row = 0; row < height_; ++row) {
        std::memcpy(topRow - static_cast<ptrdiff_t>(row) * stride,
                    static_cast<const BYTE*>(pixels.Scan0) + static_cast<ptrdiff_t>(row) * pixels.Stride,
                    static_cast<size_t>(width_) * 4);
    }
    GdipBitmapUnlockBits(bitmap, &pixels);
    return true;
}

void CMainSkin::DrawButtons(GpGraphics* graphics, HoverFlags hover) {
    CSkinCanvas canvas(graphics);
    for (int button : kDrawOrder) {
        GpImage* strip = buttons_[button].Get();
        if (!strip) continue;
        canvas.DrawImage(strip, kMainButtonRects[button], ButtonCell(button, (hover & HoverBit(button)) != 0));
    }
}

bool CMainSkin::Update(HWND window, HoverFlags hover) {
    if (!window || width_ <= 0 || height_ <= 0) return false;
    WindowDc screenDc(nullptr);
    if (!screenDc.Get()) return false;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = height_; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScopedGdiObject section(CreateDIBSection(screenDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || !bits) return false;
    MemoryDc memory(screenDc.Get());
    if (!memory.Get()) return false;
    memory.Select(section.Get());

    RECT screen = {};
    GetWindowRect(window, &screen);

    // GDI+ draws straight into the section as premultiplied ARGB, which is what UpdateLayeredWindow
    // with ULW_ALPHA expects; a graphics object on the device context would drop the alpha. The
    // section is bottom-up, so the bitmap starts at its last row and walks backwards.
    const INT stride = width_ * 4;
    BYTE* topRow = static_cast<BYTE*>(bits) + static_cast<ptrdiff_t>(height_ - 1) * stride;
    GpBitmap* target = nullptr;
    if (GdipCreateBitmapFromScan0(width_, height_, -stride, PixelFormat32bppPARGB, topRow, &target) != Ok) return false;
    GdipImage targetImage(target);
    if (!CopyBackground(topRow, stride)) return false;
    {
        GpGraphics* created = nullptr;
        if (GdipGetImageGraphicsContext(target, &created) != Ok) return false;
        GdipGraphics graphics(created);
        DrawButtons(created, hover);
        GdipFlush(created, FlushIntentionSync);
    }
    targetImage.Reset();
    GdiFlush();

    if (frameObserver) {
        std::vector<uint32_t> topDown(static_cast<size_t>(width_) * height_);
        for (int row = 0; row < height_; ++row) {
            const auto* from = reinterpret_cast<const uint32_t*>(topRow - static_cast<ptrdiff_t>(row) * stride);
            std::copy(from, from + width_, topDown.begin() + static_cast<ptrdiff_t>(row) * width_);
        }
        frameObserver(topDown.data(), width_, height_);
    }

    LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLongW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);

    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    POINT position = {screen.left, screen.top};
    SIZE size = {width_, height_};
    POINT source = {0, 0};
    return UpdateLayeredWindow(window, screenDc.Get(), &position, &size, memory.Get(), &source, 0, &blend,
                               ULW_ALPHA) != FALSE;
}
