#pragma once
// Skin images: PNG resources of the program's own module decoded into GDI+ bitmaps.
#include "framework/GdiplusHandles.h"

// The image of the resource of type "PNG" with this identifier, or null when there is none or it
// cannot be decoded. The image owns its pixels: releasing it frees everything the load took.
GdipImage LoadPngResource(int id);
