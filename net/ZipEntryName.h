#pragma once
// The rules that keep an archive's entry names inside the folder they are extracted to. Both
// separators count: Windows reads "/" as "\".
#include <string>

// The name rules, repeated until nothing changes: drop a leading drive letter and colon, a
// leading "\" or "/", a leading ".." component, and everything up to the first "\..\", "\../",
// "/../" or "/..\"; then clean every component the way Windows would alter it: trailing dots and
// spaces go, and a component left empty (".", "..", "...", ". .", "a//b") goes with the separator
// after it. A trailing separator (a folder's name) stays. The result never leads above the folder
// it is taken under, and opening it changes none of its components.
std::u16string SanitizeEntryName(std::u16string name);

// True when Windows takes every component of a relative name as it is written: no component is
// empty (a trailing separator aside), none is "." or "..", none ends in a dot or a space (Windows
// strips those, and "..." becomes ".."), and the name does not start with a separator or a drive.
bool IsPlainRelativeName(const std::u16string& name);
