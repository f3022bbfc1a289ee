// The game window's drawing: everything it shows is drawn here, in WM_PAINT, from its state.
#include "game/ViduzGame.h"

#include "ui/BufferedPaint.h"
#include "ui/MainWindowState.h"
#include "ui/PngResource.h"
#include "ui/SkinCanvas.h"

namespace {

// The window buttons' images hold three cells side by side, and the lower lambda passes a button's
// state straight through as the cell index, so those states must stay within 0 to 2.
constexpr StripLayout kWindowButtonStrip{3, StripDirection::Horizontal};
constexpr Gdiplus::ARGB kCaptionTextColour = 0xFFE4D10D;

} // namespace

// Each image comes from a PNG resource by its number; Paint draws straight from these members and
// checks only the bind image for emptiness before using it.
void CViduzGame::LoadImages() {
    images_.background = LoadPngResource(107);
    images_.logo = LoadPngResource(108);
    images_.exit = LoadPngResource(113);
    images_.clearCache = LoadPngResource(101);
    images_.clearing = LoadPngResource(102);
    images_.spinner = LoadPngResource(115);
    images_.bossKey = LoadPngResource(106);
    images_.minimize = LoadPngResource(111);
    images_.maximize = LoadPngResource(110);
    images_.restore = LoadPngResource(114);
    images_.close = LoadPngResource(103);
    images_.bind = LoadPngResource(128);
    images_.serviceHover = LoadPngResource(151);
    images_.service = LoadPngResource(152);
}

void CViduzGame::Paint() {
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    const int width = client.right, height = client.bottom;
    // Animation frames invalidate a small part of the caption: stretching the whole background for
    // each of them costs far more than the frame itself.
    RECT update = client;
    GetUpdateRect(m_hWnd, &update, FALSE);
    CBufferedPaint paint(m_hWnd, width, height);
    CSkinCanvas& canvas = paint.Canvas();
    if (canvas.Graphics()) {
        // From here on, drawing outside the update rectangle is clipped away, so every call below
        // still runs but only the invalid part of the buffer is touched.
        Gdiplus::DllExports::GdipSetClipRectI(canvas.Graphics(), update.left, update.top, update.right - update.left,
                                              update.bottom - update.top, Gdiplus::CombineModeReplace);
    }

    const SkinRect background = ImageBounds(images_.background.Get());
    // The background is stretched in two bands: the top kCaptionHeight rows across the image's
    // full width go over the caption, so the caption keeps its height however wide or tall the
    // window grows.
    canvas.DrawImage(images_.background.Get(), SkinRect{0, 0, width, kCaptionHeight},
                     SkinRect{0, 0, background.right, kCaptionHeight});
    // The body band is skipped when the update area lies wholly inside the caption, as it does for
    // a spinner or bind frame.
    if (update.bottom > kCaptionHeight) {
        canvas.DrawImage(images_.background.Get(), SkinRect{0, kCaptionHeight, width, height},
                         SkinRect{0, kCaptionHeight, background.right, background.bottom});
    }
    canvas.DrawImage(images_.logo.Get(), RectAt(10, 0, 48, 29));

    // The upper buttons use two-cell strips, so any nonzero state, pressed or hovered, shows the
    // second cell.
    auto upper = [&](GdipImage& image, int button) {
        canvas.DrawCell(image.Get(), kTwoCellStrip, buttons_[button], states_[button] ? 1 : 0);
    };
    upper(images_.exit, kExitButton);
    upper(clearing_ ? images_.clearing : images_.clearCache, kClearCacheButton);
    upper(images_.bossKey, kBossKeyButton);
    auto lower = [&](GdipImage& image, int button) {
        canvas.DrawCell(image.Get(), kWindowButtonStrip, buttons_[button], states_[button]);
    };
    lower(images_.minimize, kMinimizeButton);
    lower(main_.State().maximized ? images_.restore : images_.maximize, kMaximizeButton);
    lower(images_.close, kCloseButton);

    // While a message waits the button blinks, always in its normal image.
    if (service_.ButtonDrawn()) {
        // The service button shows its hover image only when hover_ equals kServiceButton + 1 and
        // no message is pending.
        const bool hovered = hover_ == kServiceButton + 1 && !service_.Pending();
        canvas.DrawImage((hovered ? images_.serviceHover : images_.service).Get(), service_.Button(),
                         SkinRect{0, 0, kServiceButtonWidth, kServiceButtonHeight});
    }
    if (bindButton_.Width() > 0 && images_.bind) {
        // bindFrame_ picks a horizontal band of the bind image: frame 2 with a strip height of h
        // starts at row 2h.
        const int top = bindFrame_ * kBindStripHeight;
        canvas.DrawImage(images_.bind.Get(), bindButton_,
                         SkinRect{0, top, ImageBounds(images_.bind.Get()).right, top + kBindStripHeight});
    }
    // A negative spinnerFrame_ means no spinner; frames lie side by side, so frame n starts at
    // column n times kSpinnerSize, drawn 4 pixels inside the clear-cache button.
    if (spinnerFrame_ >= 0) {
        const SkinRect& clear = buttons_[kClearCacheButton];
        const int left = spinnerFrame_ * kSpinnerSize;
        canvas.DrawImage(images_.spinner.Get(), RectAt(clear.left + 4, clear.top + 4, kSpinnerSize, kSpinnerSize),
                         SkinRect{left, 0, left + kSpinnerSize, kSpinnerSize});
    }
    // The caption is drawn last so it lies over the background; an empty caption draws nothing.
    const std::wstring caption = CaptionText(main_.State().serverName);
    if (!caption.empty()) canvas.Text(caption, font_.Get(), kCaptionTextColour, 100.0f, 10.0f);
}
