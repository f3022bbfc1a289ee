/*
 * Declares one COM object that serves as the movie player, with automation, OLE embedding,
 * windowless in-place activation, drawing and stream persistence all on the same instance. The
 * container sets a client site, loads a movie by path or stream into movie_, and activates the
 * object in place through DoVerb and SetObjectRects, which fill position_. While playing_ is set,
 * Tick advances frame_ and Invalidate asks the site to repaint. Draw then renders frame_ of movie_
 * into the rectangle it is given. Most members that the tests do not need return E_NOTIMPL or a
 * bare S_OK.
 */
#pragma once
// The stand-in movie player: a windowless control answering the Flash player's ProgID in the Wine
// prefix of the animation tests. It takes the player's window mode, a movie file (put_Movie) or
// stream (IPersistStreamInit::Load), activates in place without a window of its own, plays its movie
// on a thread timer by invalidating its site, and draws the current frame with per-pixel alpha into
// the device context its container gives to IViewObject::Draw.
//
// With MOVIECONTROL_LOG set, it appends what it was asked to that file, one line each.
#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include <optional>
#include <string>

#include "install/ShockwaveFlash.h"
#include "tools/moviecontrol/MovieFormat.h"

// {6B1F0A53-2C4E-4D7A-9E51-3A8C0F7D2B14}
extern const CLSID CLSID_StandInMoviePlayer;

// Called from DllGetClassObject when the class is refused, so the log also records failed
// creations.
void MovieLog(const std::string& line);

// One reference count (refCount_) covers all five interface bases, so a pointer to any of them
// keeps the whole object alive.
class MovieControl final : public IShockwaveFlash,
                           public IOleObject,
                           public IOleInPlaceObjectWindowless,
                           public IViewObject,
                           public IPersistStreamInit {
public:
    MovieControl();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: no automation by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    // Automation works only through the vtable: every name lookup fails and every Invoke by DISPID
    // reports no such member.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    // IShockwaveFlash
    HRESULT STDMETHODCALLTYPE get_ReadyState(long* state) override;
    HRESULT STDMETHODCALLTYPE get_TotalFrames(long* frames) override;
    HRESULT STDMETHODCALLTYPE get_Playing(VARIANT_BOOL* playing) override;
    HRESULT STDMETHODCALLTYPE put_Playing(VARIANT_BOOL playing) override;
    // None of the player settings here (quality, scale, alignment, background, loop, frame
    // seeking, zoom) has any effect; callers get E_NOTIMPL and must go on without them.
    HRESULT STDMETHODCALLTYPE get_Quality(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Quality(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ScaleMode(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ScaleMode(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AlignMode(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AlignMode(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BackgroundColor(long*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BackgroundColor(long) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Loop(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Loop(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Movie(BSTR* path) override;
    HRESULT STDMETHODCALLTYPE put_Movie(BSTR path) override;
    HRESULT STDMETHODCALLTYPE get_FrameNum(long* frame) override;
    HRESULT STDMETHODCALLTYPE put_FrameNum(long) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetZoomRect(long, long, long, long) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Zoom(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Pan(long, long, int) override { return E_NOTIMPL; }
    // Play, Stop, StopPlay, CurrentFrame and IsPlaying only forward to the property methods, so
    // playing_ and frame_ are each changed or read in one place.
    HRESULT STDMETHODCALLTYPE Play() override { return put_Playing(VARIANT_TRUE); }
    HRESULT STDMETHODCALLTYPE Stop() override { return put_Playing(VARIANT_FALSE); }
    HRESULT STDMETHODCALLTYPE Back() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Forward() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Rewind() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE StopPlay() override { return Stop(); }
    HRESULT STDMETHODCALLTYPE GotoFrame(long) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CurrentFrame(long* frame) override { return get_FrameNum(frame); }
    HRESULT STDMETHODCALLTYPE IsPlaying(VARIANT_BOOL* playing) override { return get_Playing(playing); }
    HRESULT STDMETHODCALLTYPE PercentLoaded(long* percent) override;
    HRESULT STDMETHODCALLTYPE FrameLoaded(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FlashVersion(long* version) override;
    HRESULT STDMETHODCALLTYPE get_WMode(BSTR* mode) override;
    HRESULT STDMETHODCALLTYPE put_WMode(BSTR mode) override;

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    // Host names, updates and extents are accepted and dropped; the drawn size comes from the
    // bounds passed to Draw and the position passed to SetObjectRects.
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override { return GetClassID(clsid); }
    // OLE_S_USEREG tells the caller to read the user type name from the registry entry of the
    // class.
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return S_OK; }
    // No extent is reported, so a container has to size the control from its own layout.
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // Among the members whose code is declared inline here, GetMiscStatus and GetWindow are the
    // ones a container asks about windowless behaviour before activating the object.
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceObjectWindowless
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override;
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget** target) override;

    // IViewObject
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds,
                                   LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
    // An advise sink is accepted but not stored, so view changes reach the container only through
    // Invalidate on the site.
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

    // IPersist, IPersistStreamInit
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The object never reports unsaved state, which fits Save returning E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // InitNew leaves the defaults in place: no movie, window mode "Window", playing, frame 0.
    HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }

    // One frame on; called by the thread timer.
    void Tick();

private:
    // The destructor is private, so outside code cannot delete the object and must drop it through
    // Release.
    ~MovieControl();
    void StartTimer();
    void StopTimer();
    void Invalidate();

    // Starts at 1 for the creator's reference; the class factory releases that reference once
    // QueryInterface has handed out the caller's own.
    volatile LONG refCount_ = 1;
    IOleClientSite* site_ = nullptr;
    // A second pointer, separate from site_, to the site's windowless interface.
    IOleInPlaceSiteWindowless* windowlessSite_ = nullptr;
    bool active_ = false;
    RECT position_ = {};
    // Empty until a movie path or stream has been parsed, so code that draws or counts frames has
    // to handle the no-movie case.
    std::optional<Movie> movie_;
    std::wstring moviePath_;
    // Starts as "Window" until put_WMode stores the container's choice.
    std::wstring windowMode_ = L"Window";
    // True from construction, so a movie plays as soon as it is loaded and activated unless Stop
    // is called first.
    bool playing_ = true;
    long frame_ = 0;
    // Zero while no timer is running; StartTimer and StopTimer are the only members that set it.
    UINT_PTR timer_ = 0;
    bool drawnOnce_ = false;
};
