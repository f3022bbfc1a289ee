#include "framework/GdiplusSession.h"

#include <gdiplus.h>

bool CGdiplusSession::Start() {
    if (token_) return true;
    // Version 1, no debug callback, the background thread and external codecs left on.
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
}

void CGdiplusSession::Stop() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
    token_ = 0;
}
