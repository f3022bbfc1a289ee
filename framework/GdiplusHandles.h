#pragma once
// Owners for the GDI+ objects of the flat API: each deletes its object when it goes out of scope.
// GDI+ must still be running then (CGdiplusSession), so windows release theirs before it stops.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "framework/Handles.h"

template <typename T, Gdiplus::GpStatus(WINGDIPAPI* Delete)(T*)>
struct GdipTraits {
    using Type = T*;
    static Type Invalid() { return nullptr; }
    static void Close(Type object) { Delete(object); }
};

using GdipImage = UniqueHandle<GdipTraits<Gdiplus::GpImage, Gdiplus::DllExports::GdipDisposeImage>>;
using GdipGraphics = UniqueHandle<GdipTraits<Gdiplus::GpGraphics, Gdiplus::DllExports::GdipDeleteGraphics>>;
using GdipFontFamily =
    UniqueHandle<GdipTraits<Gdiplus::GpFontFamily, Gdiplus::DllExports::GdipDeleteFontFamily>>;
using GdipFont = UniqueHandle<GdipTraits<Gdiplus::GpFont, Gdiplus::DllExports::GdipDeleteFont>>;
using GdipStringFormat =
    UniqueHandle<GdipTraits<Gdiplus::GpStringFormat, Gdiplus::DllExports::GdipDeleteStringFormat>>;
using GdipBrush = UniqueHandle<GdipTraits<Gdiplus::GpBrush, Gdiplus::DllExports::GdipDeleteBrush>>;
using GdipImageAttributes =
    UniqueHandle<GdipTraits<Gdiplus::GpImageAttributes, Gdiplus::DllExports::GdipDisposeImageAttributes>>;
using GdipPen = UniqueHandle<GdipTraits<Gdiplus::GpPen, Gdiplus::DllExports::GdipDeletePen>>;
