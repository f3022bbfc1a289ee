#pragma once
// The rules of the page bridge that need no COM: method names and their identifiers, the
// "WD_JAPI" commands, and the '|' split of page parameters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "web/IJSDispatch.h"

// Dispatch identifiers of the window.external methods. The pages' script engine caches them, so
// they never change.
enum PageMethodId : long {
    kMethodApiJihuo = 1000,
    kMethodApiSuccess = 1001,
    kMethodApiClose = 1002,
    kMethodOpenGameWindowNew = 1003,
    kMethodWdJapi = 1004,
    // "CloseWindow": the chat page asks to be closed (OnCloseWindow); other owners ignore it.
    kMethodCloseWindow = 1005,
};

// The identifier of a page method; names compare without regard to ASCII case. Nothing for names
// that are not methods ("OpenGame" is a WD_JAPI command, not a method).
std::optional<long> FindPageMethod(std::wstring_view name);

// The fewest page arguments a call of the method must bring: the texts the method reads. Calls with
// fewer are refused. "OpenGameWindowNew" reads four texts (the fourth is not passed on); "WD_JAPI"
// reads at least its command. 0 for the methods without arguments and for unknown identifiers.
unsigned RequiredArgumentCount(long methodId);

// Runs one "WD_JAPI" command: the first command name that occurs anywhere in the command text
// (case-sensitive) selects the owner call. Returns the text for the page when the command has one.
// A null owner still answers the version queries and calls nothing.
std::optional<std::wstring> RunJapiCommand(IJSDispatch* owner, std::wstring_view command,
                                           const std::wstring& parameter);

// A page parameter cut at '|': t0 up to the first bar, t1 up to the second, t2 the rest.
// "A|B|C|D" gives A, B and "C|D"; "A|B" gives A, "" and B; "A" gives A, "", "".
struct BarParts {
    std::wstring t0, t1, t2;
};
BarParts SplitBar(std::wstring_view parameter);

// Base-10 value of a text as the C library reads it: leading spaces, a sign, the digits up to the
// first other character; 0 when there are none; clamped to the 32-bit range.
int32_t DecimalValue(std::wstring_view text);

// "LastClientVersion" with id|version|address: the update to download when the announced version
// is newer than this build (ClientBuildNumber) and an address is given; nothing otherwise. The
// request's name is the version text, its id the announcement's id.
struct UpdateAnnouncement {
    std::wstring id;
    std::wstring version;
    std::wstring url;
};
std::optional<UpdateAnnouncement> NewerBuildAnnounced(std::wstring_view parameter);
