/*
 * Tests SplitServiceText, which cuts a bar-separated text into seven ServiceParts and narrows each
 * part with a caller-supplied conversion. It also tests where the service button sits beside the
 * bind button and how its blink alternates frame by frame.
 */
#include <gtest/gtest.h>

#include "game/CustomerServiceRules.h"

namespace {

// A single-byte code page without Chinese: what cannot be written becomes '?'.
std::string Latin1(std::wstring_view text) {
    std::string out;
    // Code units below 0x100 become one byte, and every other unit becomes one '?'.
    for (wchar_t c : text) out += c < 0x100 ? static_cast<char>(c) : '?';
    return out;
}

// Code page 936 for the few characters the cases use.
std::string Gbk(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        switch (c) {
        case L'张': out += "\xD5\xC5"; break;
        case L'三': out += "\xC8\xFD"; break;
        case L'客': out += "\xBF\xCD"; break;
        // Characters not listed keep only their low byte.
        default: out += static_cast<char>(c);
        }
    }
    return out;
}

// Each part ends at a bar, text after the last bar is dropped, and an eighth part onward is
// ignored. Text without a bar returns false and leaves the parts as they were. Otherwise all seven
// parts are reset before filling.
TEST(CustomerServiceRules, TheShowImTextIsCutIntoSevenConvertedParts) {
    const struct {
        const char* name;
        std::wstring text;
        NarrowText convert;
        bool taken;
        ServiceParts parts;
    } cases[] = {
        {"seven parts each followed by a bar", L"kf|10001|mrvn|7|a|b|c|", Latin1, true,
         {"kf", "10001", "mrvn", "7", "a", "b", "c"}},
        {"without the last bar P6 stays empty", L"kf|10001|mrvn|7|a|b|c", Latin1, true,
         {"kf", "10001", "mrvn", "7", "a", "b", ""}},
        {"too few bars leave the later parts empty", L"kf|10001|mrvn", Latin1, true, {"kf", "10001", "", "", "", "", ""}},
        {"one bar", L"|", Latin1, true, {}},
        {"empty parts stay empty", L"||10001||||x|", Latin1, true, {"", "", "10001", "", "", "", "x"}},
        {"after the seventh bar nothing is taken", L"0|1|2|3|4|5|6|7|8|", Latin1, true, {"0", "1", "2", "3", "4", "5", "6"}},
        {"Chinese texts in code page 936", L"客|张三|1|2|3|4|5|", Gbk, true,
         {"\xBF\xCD", "\xD5\xC5\xC8\xFD", "1", "2", "3", "4", "5"}},
        {"Chinese texts where the code page has none", L"x|张三|||||y|", Latin1, true, {"x", "??", "", "", "", "", "y"}},
        {"no bar: nothing", L"10001", Latin1, false, {"old"}},
        {"empty: nothing", L"", Latin1, false, {"old"}},
    };
    for (const auto& c : cases) {
        // Seeding with "old" shows whether the call touched the parts at all.
        ServiceParts parts{"old"};
        EXPECT_EQ(SplitServiceText(c.text, c.convert, parts), c.taken) << c.name;
        EXPECT_EQ(parts, c.parts) << c.name;
    }
}

// The button is 82 by 25. With the bind button shown, left = width - 555 (1300 gives 745). When
// hidden, left = width - 410 (1050 gives 640). A bind rectangle with zero or negative width counts
// as hidden.
TEST(CustomerServiceRules, TheButtonSitsBeforeTheBindButtonOrInItsPlace) {
    const struct {
        int width;
        SkinRect bind;
        SkinRect expected;
    } cases[] = {
        {1300, SkinRect{830, 3, 966, 27}, SkinRect{745, 3, 827, 28}},   // bind button shown: width - 555
        {1300, SkinRect{0, 0, -1, -1}, SkinRect{890, 3, 972, 28}},      // hidden: width - 410
        {1050, SkinRect{5, 5, 5, 30}, SkinRect{640, 3, 722, 28}},       // zero width counts as hidden
        {1920, SkinRect{1450, 3, 1586, 27}, SkinRect{1365, 3, 1447, 28}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServiceButtonRect(c.width, c.bind), c.expected) << c.width << " " << c.bind.right;
    }
}

// Frames start at 0 and the button is shown on every other frame, beginning with the first.
TEST(CustomerServiceRules, TheBlinkAlternatesFromShown) {
    int frame = 0;
    const bool expected[] = {true, false, true, false, true};
    for (bool shown : expected) {
        EXPECT_EQ(BlinkFrameShowsButton(frame), shown) << frame;
        frame = NextBlinkFrame(frame);
    }
}

} // namespace
