// The settings window and the boss-key window, opened for a stand-in main window and driven by
// mouse messages from inside their modal loops.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/GdiplusSession.h"
#include "ui/BossKeyRegistration.h"
#include "ui/Bosskey.h"
#include "ui/HotKeyRules.h"
#include "ui/Message.h"
#include "ui/SettingsLauncher.h"
#include "tests/win/FakeMainWindow.h"
#include "tests/win/ModalScript.h"
#include "tests/win/TestSupport.h"

namespace {

constexpr long kCtrlAltQ = 6 * 65536 + 'Q';
constexpr WORD kCtrlAltQControl = MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);

// Client points inside the settings window's elements.
constexpr POINT kSettingsClosePoint{320, 17};
constexpr POINT kSettingsOkPoint{175, 177};
constexpr POINT kSettingsCancelPoint{255, 177};
constexpr POINT kExitMarkPoint{48, 73};
constexpr POINT kTrayMarkPoint{48, 93};
constexpr POINT kAutoStartMarkPoint{48, 143};
constexpr POINT kBosskeyClosePoint{350, 5};
constexpr POINT kBosskeyOkPoint{270, 83};
constexpr POINT kBackground{100, 150};

void Move(HWND window, POINT p) { SendMouse(window, WM_MOUSEMOVE, p.x, p.y); }
void Release(HWND window, POINT p) { SendMouse(window, WM_LBUTTONUP, p.x, p.y); }
// Hovers the button first, as a real click does.
void Click(HWND window, POINT p) {
    Move(window, p);
    Release(window, p);
}

BOOL CALLBACK CountDialog(HWND window, LPARAM count) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (lstrcmpW(name, L"#32770") == 0) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The dialog windows of this thread.
int CountDialogs() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountDialog, reinterpret_cast<LPARAM>(&count));
    return count;
}

CMessage* SettingsObject(HWND window) { return dynamic_cast<CMessage*>(CWnd::FromHandle(window)); }

// The window's pixels as 0xRRGGBB, read from the screen; written as a BMP file into the folder named
// by MORVANE_SCREENSHOTS when it is set.
struct Capture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
};

Capture CaptureWindow(HWND window, const char* name) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT area = {};
    GetClientRect(window, &area);
    Capture capture;
    capture.width = area.right;
    capture.height = area.bottom;
    capture.pixels = WindowPixels(window, area);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(info.bmiHeader), capture.width, -capture.height, 1, 32, BI_RGB};

    if (const char* folder = std::getenv("MORVANE_SCREENSHOTS")) {
        std::string path = std::string(folder) + "\\" + name + ".bmp";
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
        file.bfSize = file.bfOffBits + static_cast<DWORD>(capture.pixels.size() * 4);
        // GDI leaves the fourth byte of what it drew at 0: opaque pixels for image viewers that read it.
        std::vector<DWORD> opaque(capture.pixels);
        for (DWORD& pixel : opaque) pixel |= 0xFF000000;
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(&file, sizeof(file), 1, out);
            std::fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out);
            std::fwrite(opaque.data(), 4, opaque.size(), out);
            std::fclose(out);
        }
    }
    return capture;
}

// The pixels of a rectangle differ somewhere between two captures.
bool AreaDiffers(const Capture& a, const Capture& b, const SkinRect& area) {
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (a.At(x, y) != b.At(x, y)) return true;
        }
    }
    return false;
}

// Pixels darker than the light grey body: text drawn in its dark colour (smoothed edges included).
int DarkPixels(const Capture& c, const SkinRect& area) {
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) dark += ((c.At(x, y) >> 8) & 0xFF) < 0xC0;
    }
    return dark;
}

// The pixels of one rectangle compared with those of another of the same size in one capture.
bool SameLook(const Capture& c, const SkinRect& a, const SkinRect& b) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (c.At(a.left + x, a.top + y) != c.At(b.left + x, b.top + y)) return false;
        }
    }
    return true;
}

class SettingsWindows : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gdiplus_.Start()); }
    void TearDown() override { UnregisterBossKey(main.m_hWnd); }

    // A step that waits for the settings window to be open and shown.
    ModalScript::Step WaitForOpen(HWND& window) {
        return [&window] {
            window = OpenModalSettingsWindow();
            return window != nullptr && IsWindowVisible(window);
        };
    }

    FakeMainWindow main;

private:
    CGdiplusSession gdiplus_;
};

// A window of this process that holds a hot key, as another program would.
class KeyHolder {
public:
    KeyHolder() { window_ = CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); }
    ~KeyHolder() {
        UnregisterHotKey(window_, 1);
        DestroyWindow(window_);
    }
    bool Hold(UINT modifiers, UINT key) { return RegisterHotKey(window_, 1, modifiers, key) != FALSE; }
    // Whether the key is free: taken for a moment and given back.
    static bool IsFree(UINT modifiers, UINT key) {
        KeyHolder probe;
        return probe.Hold(modifiers, key);
    }

private:
    HWND window_ = nullptr;
};

// ---------------------------------------------------------------- the settings window

TEST_F(SettingsWindows, SettingsOpenWithTheMarksOfTheStoredStateAndCancelKeepsIt) {
    const struct {
        int closeType, autoStart;
        SettingsMarks marks;
    } cases[] = {
        {0, 0, {0, 1, 1}}, // nothing stored
        {1, 0, {0, 1, 0}},
        {2, 0, {1, 0, 0}},
        {2, 1, {1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "closeType " << c.closeType << " autoStart " << c.autoStart);
        main.state.closeType = c.closeType;
        main.state.autoStart = c.autoStart;
        HWND window = nullptr;
        SettingsMarks shown;
        RECT frame = {};
        HWND owner = reinterpret_cast<HWND>(1);
        ModalScript script({WaitForOpen(window),
                            [&] {
                                shown = SettingsObject(window)->Marks();
                                GetWindowRect(window, &frame);
                                owner = GetWindow(window, GW_OWNER);
                                // Clicks that would change everything, then Cancel.
                                Click(window, kExitMarkPoint);
                                Click(window, kAutoStartMarkPoint);
                                Click(window, kSettingsCancelPoint);
                                return true;
                            }});
        OpenSettingsWindow(main.m_hWnd);
        ASSERT_TRUE(script.Finished());
        EXPECT_FALSE(script.TimedOut());
        EXPECT_EQ(shown, c.marks);
        EXPECT_EQ(frame.right - frame.left, 340);
        EXPECT_EQ(frame.bottom - frame.top, 200);
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(main.state.closeType, c.closeType);
        EXPECT_EQ(main.state.autoStart, c.autoStart);
        EXPECT_FALSE(SettingsWindowOpen());
    }
}

TEST_F(SettingsWindows, SettingsMarksFlipAndOkWritesTheChoices) {
    const struct {
        const char* what;
        int closeType, autoStart;
        std::vector<POINT> clicks;
        int storedClose, storedAuto;
    } cases[] = {
        {"nothing stored, OK at once", 0, 0, {}, 1, 1},
        {"the marked exit moves to the tray", 2, 0, {kExitMarkPoint}, 1, 0},
        {"the marked tray moves to exit", 1, 1, {kTrayMarkPoint}, 2, 1},
        {"auto-start off", 1, 1, {kAutoStartMarkPoint}, 1, 0},
        {"exit, then tray: back to the tray; auto-start on", 1, 0, {kExitMarkPoint, kTrayMarkPoint, kAutoStartMarkPoint}, 1, 1},
        {"a click beside the marks changes nothing", 2, 0, {POINT{120, 73}, POINT{60, 140}}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main.state.closeType = c.closeType;
        main.state.autoStart = c.autoStart;
        HWND window = nullptr;
        ModalScript script({WaitForOpen(window), [&] {
                                for (POINT p : c.clicks) Click(window, p);
                                // Released over OK without having hovered it: it still applies.
                                Move(window, kBackground);
                                Release(window, kSettingsOkPoint);
                                return true;
                            }});
        OpenSettingsWindow(main.m_hWnd);
        ASSERT_TRUE(script.Finished());
        EXPECT_FALSE(script.TimedOut());
        EXPECT_EQ(main.state.closeType, c.storedClose);
        EXPECT_EQ(main.state.autoStart, c.storedAuto);
    }
}

TEST_F(SettingsWindows, SettingsCloseAndCancelChangeNothingAndNeedTheirHover) {
    const struct {
        const char* what;
        std::function<void(HWND)> close;
    } cases[] = {
        {"close button", [](HWND w) { Click(w, kSettingsClosePoint); }},
        {"Cancel button", [](HWND w) { Click(w, kSettingsCancelPoint); }},
        {"Escape or Alt+F4 (WM_CLOSE)", [](HWND w) { SendMessageW(w, WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main.state.closeType = 2;
        main.state.autoStart = 0;
        HWND window = nullptr;
        bool openAfterUnhoveredRelease = false;
        ModalScript script({WaitForOpen(window), [&] {
                                Click(window, kTrayMarkPoint);
                                Click(window, kAutoStartMarkPoint);
                                // A release over close or Cancel that was not hovered does nothing.
                                Move(window, kBackground);
                                Release(window, kSettingsClosePoint);
                                Release(window, kSettingsCancelPoint);
                                openAfterUnhoveredRelease = IsWindow(window) != FALSE;
                                c.close(window);
                                return true;
                            }});
        OpenSettingsWindow(main.m_hWnd);
        ASSERT_TRUE(script.Finished());
        EXPECT_FALSE(script.TimedOut());
        EXPECT_TRUE(openAfterUnhoveredRelease);
        EXPECT_EQ(main.state.closeType, 2);
        EXPECT_EQ(main.state.autoStart, 0);
    }
}

TEST_F(SettingsWindows, OneWindowAtATimeAndTheMainWindowCanAskForIt) {
    HWND window = nullptr;
    int nestedDialogs = -1;
    bool activated = false;
    ModalScript script({WaitForOpen(window), [&] {
                            // The tray's "设置" again, and the game window's boss-key button: neither
                            // opens a second window; each returns at once.
                            OpenSettingsWindow(main.m_hWnd);
                            OpenBossKeyWindow(main.m_hWnd);
                            nestedDialogs = CountDialogs();
                            activated = ActivateModalSettingsWindow();
                            EXPECT_TRUE(SettingsWindowOpen());
                            EXPECT_EQ(OpenModalSettingsWindow(), window);
                            Click(window, kSettingsCancelPoint);
                            return true;
                        }});
    OpenSettingsWindow(main.m_hWnd);
    ASSERT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(nestedDialogs, 1);
    EXPECT_TRUE(activated);
    EXPECT_FALSE(SettingsWindowOpen());
    EXPECT_EQ(OpenModalSettingsWindow(), nullptr);
    EXPECT_FALSE(ActivateModalSettingsWindow());
}

TEST_F(SettingsWindows, SettingsPaintMarksAndHoverFromTheirStrips) {
    main.state.closeType = 0; // tray and auto-start marked, exit not
    HWND window = nullptr;
    Capture normal, hovered;
    ModalScript script({WaitForOpen(window), [&] {
                            normal = CaptureWindow(window, "settings");
                            Move(window, kSettingsOkPoint);
                            Move(window, kSettingsCancelPoint); // both flags stay set
                            hovered = CaptureWindow(window, "settings-hover");
                            Click(window, kSettingsClosePoint);
                            return true;
                        }});
    OpenSettingsWindow(main.m_hWnd);
    ASSERT_TRUE(script.Finished());
    ASSERT_EQ(normal.width, 340);
    ASSERT_EQ(normal.height, 200);
    // The body is filled with its light grey; the rule is drawn.
    EXPECT_EQ(normal.At(300, 60), 0xFAFAFAu);
    EXPECT_EQ(normal.At(200, 108), 0xE0E7EAu);
    // The heading and the three option texts are drawn beside their marks, nothing right of them.
    for (int top : {44, 64, 84, 115, 134}) {
        EXPECT_GT(DarkPixels(normal, RectAt(40, top, 160, 20)), 10) << "text at " << top;
    }
    EXPECT_EQ(DarkPixels(normal, RectAt(220, 40, 100, 100)), 0);
    // A set mark and an empty one look different; the two set ones alike.
    EXPECT_FALSE(SameLook(normal, kSettingsMarks[0], kSettingsMarks[1]));
    EXPECT_TRUE(SameLook(normal, kSettingsMarks[1], kSettingsMarks[2]));
    // OK and Cancel change under the mouse and nothing else does.
    EXPECT_TRUE(AreaDiffers(normal, hovered, kSettingsButtons[kSettingsOk]));
    EXPECT_TRUE(AreaDiffers(normal, hovered, kSettingsButtons[kSettingsCancel]));
    EXPECT_FALSE(AreaDiffers(normal, hovered, kSettingsButtons[kSettingsClose]));
    EXPECT_FALSE(AreaDiffers(normal, hovered, SkinRect{0, 30, 130, 160}));
}

// ---------------------------------------------------------------- the boss-key window

class BosskeyWindow : public SettingsWindows {
protected:
    // Runs the dialog over the main window with the script; the message box is answered by a recorder.
    INT_PTR Run(CBosskey& dialog, std::vector<ModalScript::Step> steps) {
        dialog.SetMessageBox([this](HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
            boxes.push_back({owner, text, caption, type});
            return IDOK;
        });
        ModalScript script(std::move(steps));
        INT_PTR result = dialog.DoModal(main.m_hWnd);
        EXPECT_TRUE(script.Finished());
        EXPECT_FALSE(script.TimedOut());
        return result;
    }
    static ModalScript::Step WaitFor(CBosskey& dialog) {
        return [&dialog] { return dialog.m_hWnd != nullptr && IsWindowVisible(dialog.m_hWnd); };
    }

    struct Box {
        HWND owner;
        std::wstring text, caption;
        UINT type;
    };
    std::vector<Box> boxes;
};

TEST_F(BosskeyWindow, ShowsTheStoredKeyInItsEntryControl) {
    const struct {
        long hotKey;
        WORD control;
    } cases[] = {
        {121, 0x0079},                  // F10, the default
        {kCtrlAltQ, kCtrlAltQControl},  // flags go to the high byte
        {128, 0x0080},                  // the installer's value
        {-1, 0xFFFF},                   // no boss key: the lowest bytes, as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hotKey);
        main.state.hotKey = c.hotKey;
        CBosskey dialog(main);
        WORD shown = 0;
        RECT frame = {}, edit = {};
        HWND focus = nullptr, editWindow = nullptr, editObject = nullptr;
        LOGFONTW font = {};
        INT_PTR result = Run(dialog, {WaitFor(dialog), [&] {
                                          editWindow = GetDlgItem(dialog.m_hWnd, 127);
                                          editObject = dialog.Edit().m_hWnd;
                                          shown = dialog.Edit().GetHotKey();
                                          focus = GetFocus();
                                          GetWindowRect(dialog.m_hWnd, &frame);
                                          GetWindowRect(editWindow, &edit);
                                          MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
                                          auto hfont = reinterpret_cast<HFONT>(SendMessageW(editWindow, WM_GETFONT, 0, 0));
                                          GetObjectW(hfont, sizeof(font), &font);
                                          Click(dialog.m_hWnd, kBosskeyClosePoint);
                                          return true;
                                      }});
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(shown, c.control);
        EXPECT_NE(editWindow, nullptr);
        EXPECT_EQ(editWindow, editObject);
        EXPECT_EQ(focus, editWindow);
        EXPECT_EQ(frame.right - frame.left, 355);
        EXPECT_EQ(frame.bottom - frame.top, 169);
        EXPECT_EQ(edit.left, 134);
        EXPECT_EQ(edit.top, 72);
        EXPECT_EQ(edit.right, 225);
        EXPECT_EQ(edit.bottom, 94);
        EXPECT_STREQ(font.lfFaceName, L"Arial");
        EXPECT_EQ(main.state.hotKey, c.hotKey);
    }
}

TEST_F(BosskeyWindow, CtrlAltQIsRegisteredAndStoredWithTheControlsText) {
    main.state.hotKey = 121;
    main.state.hotKeyName = L"F10";
    ASSERT_TRUE(RegisterBossKey(main.m_hWnd, 121));
    CBosskey dialog(main);
    std::wstring controlText;
    INT_PTR result = Run(dialog, {WaitFor(dialog), [&] {
                                      dialog.Edit().SetHotKey('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);
                                      controlText = dialog.Edit().GetHotKeyName();
                                      Click(dialog.m_hWnd, kBosskeyOkPoint);
                                      return true;
                                  }});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main.state.hotKey, kCtrlAltQ);
    EXPECT_EQ(main.state.hotKey >> 16, 6);
    EXPECT_EQ(main.state.hotKeyName, controlText);
    RecordProperty("hotName", std::string(controlText.begin(), controlText.end()));
    EXPECT_NE(controlText.find(L" + "), std::wstring::npos);
    EXPECT_EQ(controlText.back(), L'Q');
    // Ctrl+Alt+Q is held by the main window under 1224; F10 is free again.
    EXPECT_FALSE(KeyHolder::IsFree(MOD_CONTROL | MOD_ALT, 'Q'));
    EXPECT_TRUE(KeyHolder::IsFree(0, VK_F10));
    EXPECT_TRUE(UnregisterHotKey(main.m_hWnd, kBossKeyId));
    EXPECT_TRUE(KeyHolder::IsFree(MOD_CONTROL | MOD_ALT, 'Q'));
}

TEST_F(BosskeyWindow, OkWithoutAChangeLeavesTheRegistrationAlone) {
    // Registered as usual; and a stored key that another program took before the client started, which
    // the window still shows so that the user can choose another.
    for (bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere ? "held elsewhere" : "registered");
        main.state.hotKey = kCtrlAltQ;
        main.state.hotKeyName = L"stored";
        KeyHolder other;
        if (heldElsewhere) {
            ASSERT_TRUE(other.Hold(MOD_CONTROL | MOD_ALT, 'Q'));
        } else {
            ASSERT_TRUE(RegisterBossKey(main.m_hWnd, kCtrlAltQ));
        }
        CBosskey dialog(main);
        WORD shown = 0;
        INT_PTR result = Run(dialog, {WaitFor(dialog), [&] {
                                          shown = dialog.Edit().GetHotKey();
                                          Release(dialog.m_hWnd, kBosskeyOkPoint); // OK needs no hover
                                          return true;
                                      }});
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, kCtrlAltQControl);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(main.state.hotKeyName, L"stored");
        // Still registered for the main window only when it was before.
        EXPECT_EQ(UnregisterHotKey(main.m_hWnd, kBossKeyId) != FALSE, !heldElsewhere);
    }
}

TEST_F(BosskeyWindow, AKeyHeldElsewhereIsReportedAndTheDialogStaysOpen) {
    for (bool otherProcess : {false, true}) {
        SCOPED_TRACE(otherProcess ? "held by another process" : "held by another window");
        main.state.hotKey = 121;
        main.state.hotKeyName = L"F10";
        boxes.clear();
        ASSERT_TRUE(RegisterBossKey(main.m_hWnd, 121));
        KeyHolder window;
        ScopedHandle process;
        if (otherProcess) {
            process = StartProcess(TestBinFolder() + L"hotkey_holder.exe", L"3 81 60"); // MOD_CONTROL|MOD_ALT, Q
            ASSERT_TRUE(process);
            ASSERT_TRUE(PumpUntil([] { return !KeyHolder::IsFree(MOD_CONTROL | MOD_ALT, 'Q'); }, 10000));
        } else {
            ASSERT_TRUE(window.Hold(MOD_CONTROL | MOD_ALT, 'Q'));
        }
        CBosskey dialog(main);
        bool openAfterFailure = false;
        INT_PTR result = Run(dialog, {WaitFor(dialog), [&] {
                                          dialog.Edit().SetHotKey('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);
                                          Click(dialog.m_hWnd, kBosskeyOkPoint);
                                          openAfterFailure = IsWindow(dialog.m_hWnd) != FALSE;
                                          // A release over close that was not hovered does nothing either.
                                          Move(dialog.m_hWnd, kBackground);
                                          Release(dialog.m_hWnd, kBosskeyClosePoint);
                                          openAfterFailure = openAfterFailure && IsWindow(dialog.m_hWnd);
                                          Click(dialog.m_hWnd, kBosskeyClosePoint);
                                          return true;
                                      }});
        if (process) TerminateProcess(process.Get(), 0);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(openAfterFailure);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"注册热键失败");
        EXPECT_EQ(boxes[0].caption, L"kivMorvane");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        EXPECT_NE(boxes[0].owner, nullptr);
        EXPECT_EQ(main.state.hotKey, 121);
        EXPECT_EQ(main.state.hotKeyName, L"F10");
        // The old key is in service again: the refused choice did not cost the boss key.
        EXPECT_FALSE(KeyHolder::IsFree(0, VK_F10));
        EXPECT_TRUE(UnregisterHotKey(main.m_hWnd, kBossKeyId));
    }
}

TEST_F(BosskeyWindow, FromTheToolbarEntryPointWithTheRealMessageBox) {
    main.state.hotKey = 121;
    KeyHolder other;
    ASSERT_TRUE(other.Hold(MOD_CONTROL | MOD_ALT, 'Q'));
    HWND window = nullptr, box = nullptr;
    std::wstring boxText;
    bool openAfterBox = false;
    Capture look;
    ModalScript script({WaitForOpen(window),
                        [&] {
                            look = CaptureWindow(window, "bosskey");
                            SendDlgItemMessageW(window, 127, HKM_SETHOTKEY, kCtrlAltQControl, 0);
                            Click(window, kBosskeyOkPoint); // returns once the message box is answered
                            return true;
                        },
                        [&] {
                            box = FindThreadWindow(L"#32770", L"kivMorvane");
                            if (!box) return false;
                            boxText = MessageBoxText(box);
                            SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                            return true;
                        },
                        [&] {
                            if (IsWindow(box)) return false;
                            openAfterBox = IsWindow(window) && OpenModalSettingsWindow() == window;
                            SendMessageW(window, WM_CLOSE, 0, 0);
                            return true;
                        }});
    OpenBossKeyWindow(main.m_hWnd);
    ASSERT_TRUE(script.Finished());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(boxText, L"注册热键失败");
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(main.state.hotKey, 121);
    EXPECT_FALSE(SettingsWindowOpen());
    ASSERT_EQ(look.width, 355);
    // The label is drawn in white over the background, left of the entry control.
    bool white = false;
    for (int y = 73; y < 93 && !white; ++y) {
        for (int x = 50; x < 134 && !white; ++x) white = look.At(x, y) == 0xFFFFFFu;
    }
    EXPECT_TRUE(white);
}

} // namespace
