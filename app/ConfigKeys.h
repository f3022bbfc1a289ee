#pragma once
// Names and read defaults of the keys of "static.ini" (section "mrvn") and "data.dat" (section
// "account"). The names, sections and value formats are shared with other processes of the client
// (installer, updater, client), so they never change.

struct TextKey {
    const wchar_t* name;
    const wchar_t* readDefault;
};

struct IntKey {
    const wchar_t* name;
    int readDefault;
};

namespace staticini {

constexpr wchar_t kFileName[] = L"static.ini";
constexpr wchar_t kSection[] = L"mrvn";

constexpr TextKey kInner{L"inner", L""};       // "1": the program runs installed
constexpr TextKey kKey{L"key", L""};           // written empty, never read
constexpr TextKey kUid{L"uid", L""};           // channel of the install
constexpr IntKey kStart{L"start", -1};         // 1 once "filename" was split at first start
constexpr TextKey kGid{L"gid", L""};           // numeric game identifier
constexpr IntKey kInstall{L"Install", -1};     // written empty
constexpr TextKey kDName{L"DName", L""};       // written empty
constexpr TextKey kHotkey{L"hotkey", L"121"};  // boss key as an integer text; empty: none
constexpr TextKey kHotName{L"hotName", L"F10"};// boss key as shown to the user
constexpr TextKey kFilename{L"filename", L""}; // file name of the first start
constexpr IntKey kCloseType{L"CloseType", 0};  // 1: closing hides to the tray
constexpr IntKey kAutoStart{L"AutoStart", 0};  // start-with-system mark, shown only
constexpr TextKey kShortcut{L"shortcut", L""}; // non-empty: repair the desktop link at start
constexpr TextKey kUname{L"uname", L""};       // downloaded update, relative to the program folder
constexpr TextKey kUversion{L"uversion", L""}; // non-empty: the update is still to be applied
constexpr IntKey kYear{L"nYear", 0};           // first-run date stamp; 0: not stamped yet
constexpr IntKey kMonth{L"nMouth", 0};         // (the platform spells it "nMouth")
constexpr IntKey kDay{L"nDay", 0};

// Text reads use buffers of this many characters (the installer's marker read uses 100).
constexpr unsigned kTextCapacity = 260;
constexpr unsigned kMarkerCapacity = 100;

} // namespace staticini

namespace datadat {

constexpr wchar_t kFolder[] = L"kivwd";
constexpr wchar_t kFileName[] = L"data.dat";
constexpr wchar_t kSection[] = L"account";

constexpr IntKey kNumber{L"number", 0};      // count of recorded installs
constexpr wchar_t kInstallFormat[] = L"install%d"; // "install1" .. "install<number>"
constexpr TextKey kRegistered{L"reg", L""};  // "1" once the page reported a registration

} // namespace datadat
