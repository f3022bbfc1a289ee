/*
 * Checks the page model's layout and hit testing with a fixed-width text measure, so every box
 * position and size follows from character counts. LaidOut parses the markup, lays out the root at
 * a given width, and renders each box as "x,y widthxheight Style 'text'". A clickable box gets a
 * "->tag" suffix, so a whole layout compares as a list of strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/pagecontrol/model/PageModel.h"

using namespace pagemodel;

namespace {

// Every character 10 wide (headings 20); lines 20 high (headings and buttons 30).
class FixedWidth : public TextMeasure {
public:
    int Width(TextStyle style, std::wstring_view text) const override {
        return static_cast<int>(text.size()) * (style == TextStyle::Heading ? 20 : 10);
    }
    int LineHeight(TextStyle style) const override {
        return style == TextStyle::Heading || style == TextStyle::Button ? 30 : 20;
    }
};

std::wstring Describe(const Box& box) {
    // Indexed by the style's integer value, so the names must follow the order of TextStyle.
    static const wchar_t* const kStyles[] = {L"Body", L"Heading", L"Link", L"Button", L"Image"};
    std::wstring out = std::to_wstring(box.x) + L"," + std::to_wstring(box.y) + L" " + std::to_wstring(box.width) +
                       L"x" + std::to_wstring(box.height) + L" " + kStyles[static_cast<int>(box.style)] + L" '" +
                       box.text + L"'";
    if (box.target) out += L" ->" + box.target->tag;
    return out;
}

std::vector<std::wstring> LaidOut(const wchar_t* markup, int width) {
    Document document = ParseHtml(markup);
    std::vector<std::wstring> out;
    for (const Box& box : LayOut(*document.root, width, FixedWidth())) out.push_back(Describe(box));
    return out;
}

}  // namespace

TEST(PageModelLayout, Boxes) {
    const struct {
        const wchar_t* markup;
        int width;
        // "Hello world" collapses to 11 characters, 110 wide. At width 75, "aaa bbb" is 70 wide,
        // and adding " ccc" would reach 110. At width 0, each line still takes one character. A
        // heading is 5 × 20 = 100 wide and 30 high, and the paragraph below starts at 40, half a
        // line lower. The link starts at 30, after "go" and a space. Lists indent by 40. A bullet
        // adds two characters, and "1. " adds three.
        std::vector<std::wstring> boxes;
    } cases[] = {
        {L"<p>Hello   world</p>", 1000, {L"0,0 110x20 Body 'Hello world'"}},
        {L"<p>aaa bbb ccc</p>", 75, {L"0,0 70x20 Body 'aaa bbb'", L"0,20 30x20 Body 'ccc'"}},
        // A word wider than the column breaks anywhere; ideographic text fills the line first.
        {L"<p>abcdefghij</p>", 45, {L"0,0 40x20 Body 'abcd'", L"0,20 40x20 Body 'efgh'", L"0,40 20x20 Body 'ij'"}},
        {L"<p>ab \u4E2D\u6587\u4E2D\u6587\u4E2D\u6587</p>", 50,
         {L"0,0 50x20 Body 'ab \u4E2D\u6587'", L"0,20 40x20 Body '\u4E2D\u6587\u4E2D\u6587'"}},
        {L"<p>ab</p>", 0, {L"0,0 10x20 Body 'a'", L"0,20 10x20 Body 'b'"}},
        // Blocks: a heading, then a paragraph half a line lower.
        {L"<h1>Title</h1><p>text</p>", 1000, {L"0,0 100x30 Heading 'Title'", L"0,40 40x20 Body 'text'"}},
        {L"<div>a</div><div>b</div>", 1000, {L"0,0 10x20 Body 'a'", L"0,20 10x20 Body 'b'"}},
        {L"a<br><br>b", 1000, {L"0,0 10x20 Body 'a'", L"0,40 10x20 Body 'b'"}},
        // Clickable boxes carry their element.
        {L"<p>go <a href=x>here</a> now</p>", 1000,
         {L"0,0 20x20 Body 'go'", L"30,0 40x20 Link 'here' ->a", L"80,0 30x20 Body 'now'"}},
        {L"<a href=x><h2>T</h2></a><a name=n>plain</a>", 1000, {L"0,0 10x20 Link 'T' ->a", L"0,30 50x20 Body 'plain'"}},
        {L"<a href=x><img alt=\" Play  now \"></a><img src=y.png>", 1000, {L"0,0 80x20 Image 'Play now' ->a"}},
        {L"<button onclick=f()>Start  game</button> <input type=submit> <input type=text value=t> "
         L"<input type=hidden value=h> <input type=BUTTON value=B>",
         1000,
         {L"0,0 100x30 Button 'Start game' ->button", L"110,0 60x30 Button 'Submit' ->input",
          L"180,0 10x30 Button 'B' ->input"}},
        // A button label stays whole: it moves to the next line.
        {L"abc <button>d e</button>", 60, {L"0,0 30x20 Body 'abc'", L"0,20 30x30 Button 'd e' ->button"}},
        // Boxes of one line share its bottom.
        {L"<p>a <button>b</button></p>", 1000, {L"0,10 10x20 Body 'a'", L"20,0 10x30 Button 'b' ->button"}},
        {L"<ul><li>a<li>b</ul><ol><li>c<li>d</ol>", 1000,
         {L"40,0 30x20 Body '\u2022 a'", L"40,20 30x20 Body '\u2022 b'", L"40,50 40x20 Body '1. c'",
          L"40,70 40x20 Body '2. d'"}},
        {L"<html><head><title>T</title><style>p{}</style></head><body><script>s()</script>"
         L"<div hidden>h</div>x</body></html>",
         1000, {L"0,0 10x20 Body 'x'"}},
    };
    // A submit input without a value is labelled "Submit", and input types match in any case. Text
    // inputs, hidden inputs and an image without alt make no box, and head, script and hidden
    // elements are skipped.
    for (const auto& c : cases) {
        EXPECT_EQ(LaidOut(c.markup, c.width), c.boxes) << testing::PrintToString(std::wstring(c.markup));
    }
}

TEST(PageModelLayout, HitTest) {
    Document document = ParseHtml(L"<p>go <a id=here href=x>here</a> now</p>");
    std::vector<Box> boxes = LayOut(*document.root, 1000, FixedWidth());
    const Node* link = FindById(*document.root, L"here");
    const struct {
        // Boxes include their left and top edges but not their right and bottom ones. "go" covers
        // x 0 to 19 and y 0 to 19, so (20, 5) and (35, 20) miss, and the gap between words belongs
        // to no box.
        int x, y;
        const wchar_t* text;  // null: no box
    } cases[] = {
        {0, 0, L"go"}, {19, 19, L"go"}, {20, 5, nullptr}, {25, 5, nullptr}, {30, 0, L"here"}, {69, 19, L"here"},
        {70, 5, nullptr}, {35, 20, nullptr}, {-1, 0, nullptr}, {109, 10, L"now"}, {110, 10, nullptr},
    };
    for (const auto& c : cases) {
        const Box* box = HitTest(boxes, c.x, c.y);
        if (!c.text) {
            EXPECT_EQ(box, nullptr) << c.x << "," << c.y;
            continue;
        }
        ASSERT_NE(box, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(box->text, c.text);
        // Only the link's box points at its element, and the other boxes have no target.
        EXPECT_EQ(box->target, box->text == L"here" ? link : nullptr);
    }
    EXPECT_EQ(HitTest({}, 0, 0), nullptr);
}
