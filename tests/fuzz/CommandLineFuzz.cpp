// Feeds arbitrary text to the command-line and platform-address rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/PlatformAddresses.h"
#include "app/RunMode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes a character, as the 16-bit units Windows hands over.
    std::wstring text;
    // Pairs of bytes form little-endian 16-bit units; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));

    std::vector<std::wstring> arguments{L"c.exe"};
    size_t start = 0;
    // Every space splits, so runs of spaces give empty arguments, and reaching the end closes the
    // last one; empty text gives one empty argument after "c.exe".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L' ') {
            arguments.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    RunModeChoice choice = ParseRunMode(text, arguments);
    // Whatever the text, the wait must stay within 0 to kMaxWaitMinutes.
    if (choice.waitMinutes < 0 || choice.waitMinutes > kMaxWaitMinutes) __builtin_trap();
    ChooseRole(choice.word);

    // A host accepted as an override must come back exactly from the address it was put into.
    if (IsValidHostOverride(text)) {
        std::wstring replaced = ReplaceUrlHost(L"http://www.kiv.example/kefu/?a=1", text);
        if (UrlHostPart(replaced) != text) __builtin_trap();
    }
    return 0;
}
