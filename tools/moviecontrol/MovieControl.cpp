/*
 * Hosts a windowless embedded movie player whose movie comes either from a file path set through
 * put_Movie or from a stream handed to Load, both parsed into movie_ with frame_ reset to 0.
 * DoVerb activates the control only against a site that offers windowless in-place activation;
 * activation starts a thread timer, and each tick advances the frame and asks the site to repaint,
 * which ends in Draw rendering the current frame. Thread timers reach their control through the
 * shared Timers() map, so StartTimer and StopTimer must bracket the active period, and the
 * destructor stops the timer before freeing the control. Each step writes a line through MovieLog
 * when the MOVIECONTROL_LOG variable names a file.
 */
#include "tools/moviecontrol/MovieControl.h"

#include <cstdio>
#include <map>
#include <vector>

// The class id that GetClassID reports for every control.
const CLSID CLSID_StandInMoviePlayer = {0x6B1F0A53, 0x2C4E, 0x4D7A, {0x9E, 0x51, 0x3A, 0x8C, 0x0F, 0x7D, 0x2B, 0x14}};

// Raised by each constructor and lowered by each destructor, so it counts the live controls.
extern LONG moduleObjects;

namespace {

// Period of the frame timer: 80 ms gives 12.5 frames per second while playing.
constexpr UINT kFrameMs = 80;

// The thread timers of the running controls.
std::map<UINT_PTR, MovieControl*>& Timers() {
    // Keyed by timer id because a thread timer set with no window hands its callback only the id;
    // StopTimer erases the entry, and the destructor calls it before the control is freed.
    static std::map<UINT_PTR, MovieControl*> timers;
    return timers;
}

// Ids not in the map are ignored, so a tick that arrives after StopTimer does nothing.
void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Timers().find(id);
    if (found != Timers().end()) found->second->Tick();
}

// An empty text returns early because WideCharToMultiByte reports 0 for zero input, and that 0
// would otherwise size the result.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Reads 4096-byte chunks until end of file or until the data reaches 1 MiB; the size is checked
// before each append, so the result can pass 1 MiB by up to one chunk. A file that cannot be
// opened yields an empty string.
std::string ReadFileBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0 && bytes.size() < (1u << 20)) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

// Writes premultiplied pixels straight into the 32-bit bitmap selected into dc; false when dc has
// no such bitmap.
bool DrawIntoBitmap(HDC dc, const RECT& place, const std::vector<uint32_t>& pixels) {
    // GetObjectW fills the whole DIBSECTION only for a DIB section, so a device-dependent bitmap,
    // or a dc with none selected, makes this return false.
    auto bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    DIBSECTION section = {};
    if (!bitmap || GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits) return false;
    // Finishes any GDI drawing still queued on the bitmap before its bits are written directly.
    GdiFlush();
    int width = place.right - place.left;
    bool topDown = section.dsBmih.biHeight < 0;
    auto* bits = static_cast<uint32_t*>(section.dsBm.bmBits);
    for (int y = 0; y < place.bottom - place.top; ++y) {
        int row = place.top + y;
        if (row < 0 || row >= section.dsBm.bmHeight) continue;
        // Bottom-up DIBs store the last row first: with a bitmap height of 100, row 10 lands in
        // stored row 89.
        int stored = topDown ? row : section.dsBm.bmHeight - 1 - row;
        for (int x = 0; x < width; ++x) {
            int column = place.left + x;
            if (column < 0 || column >= section.dsBm.bmWidth) continue;
            uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            // Pixels are taken row-major with the stride width; a pixel with alpha 0 is skipped so
            // the bitmap underneath shows through, and any other pixel replaces the stored one
            // without blending.
            if (pixel >> 24) bits[static_cast<size_t>(stored) * section.dsBm.bmWidth + column] = pixel;
        }
    }
    return true;
}

} // namespace

// Opens, appends one line and closes again on each call, so no handle stays open between lines;
// without the variable nothing is written.
void MovieLog(const std::string& line) {
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"MOVIECONTROL_LOG", path, MAX_PATH)) return;
    FILE* file = _wfopen(path, L"ab");
    if (!file) return;
    fprintf(file, "%s\n", line.c_str());
    fclose(file);
}

MovieControl::MovieControl() {
    InterlockedIncrement(&moduleObjects);
    MovieLog("create");
}

MovieControl::~MovieControl() {
    StopTimer();
    if (windowlessSite_) windowlessSite_->Release();
    if (site_) site_->Release();
    InterlockedDecrement(&moduleObjects);
}

HRESULT MovieControl::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // Every interface is a cast of this same object, so each successful answer adds one reference
    // to the shared count.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IShockwaveFlash))) {
        *object = static_cast<IShockwaveFlash*>(this);
    } else if (IsEqualIID(iid, IID_IOleObject)) {
        *object = static_cast<IOleObject*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject) ||
               IsEqualIID(iid, IID_IOleInPlaceObjectWindowless)) {
        *object = static_cast<IOleInPlaceObjectWindowless*>(this);
    } else if (IsEqualIID(iid, IID_IViewObject)) {
        *object = static_cast<IViewObject*>(this);
    } else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit)) {
        *object = static_cast<IPersistStreamInit*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG MovieControl::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG MovieControl::Release() {
    LONG count = InterlockedDecrement(&refCount_);
    // The object frees itself when the last reference goes; the returned count must not be used to
    // touch it after that.
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT MovieControl::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT MovieControl::get_ReadyState(long* state) {
    if (!state) return E_POINTER;
    *state = movie_ ? 4 : 0;
    return S_OK;
}

HRESULT MovieControl::get_TotalFrames(long* frames) {
    if (!frames) return E_POINTER;
    *frames = movie_ ? movie_->frames : 0;
    return S_OK;
}

HRESULT MovieControl::get_Playing(VARIANT_BOOL* playing) {
    if (!playing) return E_POINTER;
    *playing = playing_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT MovieControl::put_Playing(VARIANT_BOOL playing) {
    playing_ = playing != VARIANT_FALSE;
    return S_OK;
}

HRESULT MovieControl::get_Movie(BSTR* path) {
    if (!path) return E_POINTER;
    *path = SysAllocString(moviePath_.c_str());
    return S_OK;
}

HRESULT MovieControl::put_Movie(BSTR path) {
    // A null path is kept as an empty string, and the file is read and parsed at once, replacing
    // any earlier movie.
    moviePath_ = path ? path : L"";
    movie_ = ParseMovie(ReadFileBytes(moviePath_));
    MovieLog("movie " + Utf8(moviePath_) + (movie_ ? " ok" : " bad"));
    frame_ = 0;
    Invalidate();
    // The player reports a movie it cannot read only through its ready state.
    return S_OK;
}

HRESULT MovieControl::get_FrameNum(long* frame) {
    if (!frame) return E_POINTER;
    *frame = frame_;
    return S_OK;
}

HRESULT MovieControl::PercentLoaded(long* percent) {
    if (!percent) return E_POINTER;
    *percent = movie_ ? 100 : 0;
    return S_OK;
}

HRESULT MovieControl::FlashVersion(long* version) {
    if (!version) return E_POINTER;
    *version = 0x000A0000;
    return S_OK;
}

HRESULT MovieControl::get_WMode(BSTR* mode) {
    if (!mode) return E_POINTER;
    *mode = SysAllocString(windowMode_.c_str());
    return S_OK;
}

HRESULT MovieControl::put_WMode(BSTR mode) {
    windowMode_ = mode ? mode : L"";
    MovieLog("wmode " + Utf8(windowMode_));
    return S_OK;
}

HRESULT MovieControl::SetClientSite(IOleClientSite* site) {
    // The new site gets its reference before the old one is released, so setting the same site
    // twice cannot free it in between.
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
}

HRESULT MovieControl::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = site_;
    if (site_) site_->AddRef();
    return S_OK;
}

HRESULT MovieControl::Close(DWORD) { return InPlaceDeactivate(); }

HRESULT MovieControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT rect) {
    // Only the activating and showing verbs are taken; a second activation while active succeeds
    // without doing anything.
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE) return E_NOTIMPL;
    if (active_) return S_OK;
    // A site passed to DoVerb wins over the stored one; with neither, activation is refused.
    IOleClientSite* from = site ? site : site_;
    if (!from) return E_UNEXPECTED;
    IOleInPlaceSiteWindowless* windowless = nullptr;
    if (FAILED(from->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&windowless)))) {
        // The stand-in has no window of its own to offer.
        MovieLog("activate refused: no windowless site");
        return E_FAIL;
    }
    if (windowless->CanWindowlessActivate() != S_OK || windowless->CanInPlaceActivate() != S_OK) {
        windowless->Release();
        MovieLog("activate refused by the site");
        return E_FAIL;
    }
    BOOL noRedraw = FALSE;
    windowless->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
    // Keeps the reference the QueryInterface call added; InPlaceDeactivate or the destructor
    // releases it.
    windowlessSite_ = windowless;
    active_ = true;
    // Without a rectangle the earlier position_ stays, which Draw uses when it gets no bounds.
    if (rect) position_ = *rect;
    MovieLog("activate windowless");
    StartTimer();
    Invalidate();
    return S_OK;
}

HRESULT MovieControl::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

HRESULT MovieControl::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = nullptr;
    return E_FAIL; // windowless
}

HRESULT MovieControl::InPlaceDeactivate() {
    // The timer is stopped even when the control is not active, so a later StartTimer always
    // begins from no timer.
    StopTimer();
    if (!active_) return S_OK;
    active_ = false;
    if (windowlessSite_) {
        windowlessSite_->OnInPlaceDeactivateEx(TRUE);
        windowlessSite_->Release();
        windowlessSite_ = nullptr;
    }
    MovieLog("deactivate");
    return S_OK;
}

HRESULT MovieControl::SetObjectRects(LPCRECT position, LPCRECT) {
    if (!position) return E_POINTER;
    position_ = *position;
    return S_OK;
}

HRESULT MovieControl::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (result) *result = 0;
    char line[32];
    std::snprintf(line, sizeof(line), "message 0x%04X", message);
    MovieLog(line);
    // Messages from WM_MOUSEFIRST up to 0x20E are claimed as handled; S_FALSE hands every other
    // message back to the site for default handling.
    return message >= WM_MOUSEFIRST && message <= 0x20E ? S_OK : S_FALSE;
}

HRESULT MovieControl::GetDropTarget(IDropTarget** target) {
    if (target) *target = nullptr;
    return E_NOTIMPL;
}

HRESULT MovieControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                           BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc) return E_INVALIDARG;
    // Without bounds a windowless control draws at its place in the window.
    RECT place = bounds ? RECT{bounds->left, bounds->top, bounds->right, bounds->bottom} : position_;
    // With no parsed movie nothing is drawn, yet the call still succeeds.
    if (!movie_) return S_OK;
    int width = place.right - place.left, height = place.bottom - place.top;
    std::vector<uint32_t> pixels;
    RenderFrame(*movie_, frame_, width, height, pixels);
    // Alpha drawing needs a 32-bit DIB section selected into dc; any other device context takes
    // the ellipse fallback below.
    bool alpha = DrawIntoBitmap(dc, place, pixels);
    if (!alpha) {
        // A plain device context gets an opaque disc instead.
        HBRUSH brush = CreateSolidBrush(RGB((movie_->color >> 16) & 0xFF, (movie_->color >> 8) & 0xFF, movie_->color & 0xFF));
        HGDIOBJ old = SelectObject(dc, brush);
        Ellipse(dc, place.left, place.top, place.right, place.bottom);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    // Only the first draw is logged, so a test can see the size and drawing path without one line
    // per frame.
    if (!drawnOnce_) {
        drawnOnce_ = true;
        char line[64];
        std::snprintf(line, sizeof(line), "draw %dx%d %s", width, height, alpha ? "alpha" : "opaque");
        MovieLog(line);
    }
    return S_OK;
}

HRESULT MovieControl::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_StandInMoviePlayer;
    return S_OK;
}

HRESULT MovieControl::Load(LPSTREAM stream) {
    if (!stream) return E_POINTER;
    std::string bytes;
    char buffer[4096];
    ULONG read = 0;
    // Reads until the stream ends, a read fails or the data reaches 1 MiB, which may be overshot
    // by one 4096-byte chunk.
    while (bytes.size() < (1u << 20) && SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0) {
        bytes.append(buffer, read);
    }
    movie_ = ParseMovieStream(bytes);
    MovieLog("load " + std::to_string(bytes.size()) + (movie_ ? " ok" : " bad"));
    frame_ = 0;
    Invalidate();
    // Unlike put_Movie, a stream that does not parse is reported as failure.
    return movie_ ? S_OK : E_FAIL;
}

void MovieControl::Tick() {
    if (!movie_ || !playing_) return;
    // Wraps at the movie's frame count: with 10 frames, frame 9 goes back to 0.
    frame_ = (frame_ + 1) % movie_->frames;
    Invalidate();
}

void MovieControl::StartTimer() {
    if (timer_) return;
    // A thread timer fires only while this thread dispatches messages, so ticks run on the thread
    // that started the timer.
    timer_ = SetTimer(nullptr, 0, kFrameMs, OnTimer);
    if (timer_) Timers()[timer_] = this;
}

void MovieControl::StopTimer() {
    if (!timer_) return;
    KillTimer(nullptr, timer_);
    Timers().erase(timer_);
    timer_ = 0;
}

void MovieControl::Invalidate() {
    // Repaints are requested only while active through a windowless site; before activation a
    // movie change waits for the first draw.
    if (active_ && windowlessSite_) windowlessSite_->InvalidateRect(nullptr, FALSE);
}
