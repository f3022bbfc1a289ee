#include "ui/PngResource.h"

#include <cstring>

#include "framework/ComPtr.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// A stream over a copy of the bytes in a global block that the stream frees when it is released.
ComPtr<IStream> StreamOverCopy(const void* bytes, DWORD size) {
    ComPtr<IStream> stream;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return stream;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return stream;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) GlobalFree(block);
    return stream;
}

// A bitmap that holds its own copy of the decoded pixels. A bitmap decoded from a stream may keep the
// stream and read from it later; the copy lets the stream and its bytes go right after the load.
GdipImage CopyPixels(GpBitmap* source) {
    UINT width = 0, height = 0;
    if (GdipGetImageWidth(source, &width) != Ok || GdipGetImageHeight(source, &height) != Ok) return {};
    if (width == 0 || height == 0) return {};
    GpBitmap* created = nullptr;
    if (GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                  PixelFormat32bppPARGB, nullptr, &created) != Ok) {
        return {};
    }
    GdipImage copy(created);
    GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData from = {}, to = {};
    if (GdipBitmapLockBits(source, &whole, ImageLockModeRead, PixelFormat32bppPARGB, &from) != Ok) return {};
    bool copied = false;
    if (GdipBitmapLockBits(created, &whole, ImageLockModeWrite, PixelFormat32bppPARGB, &to) == Ok) {
        for (UINT row = 0; row < height; ++row) {
            std::memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(row) * to.Stride,
                        static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(row) * from.Stride,
                        static_cast<size_t>(width) * 4);
        }
        copied = GdipBitmapUnlockBits(created, &to) == Ok;
    }
    GdipBitmapUnlockBits(source, &from);
    if (!copied) return {};
    return copy;
}

} // namespace

GdipImage LoadPngResource(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (!resource) return {};
    DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return {};

    ComPtr<IStream> stream = StreamOverCopy(bytes, size);
    if (!stream) return {};
    GpBitmap* decoded = nullptr;
    if (GdipCreateBitmapFromStream(stream.Get(), &decoded) != Ok || !decoded) return {};
    GdipImage source(decoded);
    return CopyPixels(decoded);
}
