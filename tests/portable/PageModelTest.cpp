/*
 * Checks the page model through its public functions. ParseHtml turns markup into a Document whose
 * root holds Node trees. The tests then compare a compact dump of that tree, its InnerText, the
 * queries FindById, ElementsByTag and ScriptBodies, LayOut with HitTest, and DeclaredCharset on
 * raw bytes. The helpers in the anonymous namespace shape the checks: Dump and Body print trees,
 * Depth measures nesting without recursion, and Repeat builds large pages. Limit tests pass a
 * ParseLimits and expect the truncated flag, plus bounds on text size, depth, node count and
 * running time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/pagecontrol/model/PageModel.h"

using namespace pagemodel;

namespace {

// A compact picture of a tree: tag[name=value ...](children), text in quotes.
std::wstring Dump(const Node& node) {
    // Text nodes print as quoted text, so a tag and a text with the same letters stay distinct.
    // Brackets and parentheses appear only when there are attributes or children, so an empty
    // element prints as its bare tag, for example br.
    if (node.kind == Node::Kind::Text) return L"\"" + node.text + L"\"";
    std::wstring out = node.tag;
    if (!node.attributes.empty()) {
        out += L"[";
        for (std::size_t i = 0; i < node.attributes.size(); ++i) {
            // Attributes print in stored order as name=value with no quotes. An empty value
            // therefore shows as name=, as with disabled= in the Trees cases.
            out += (i ? L" " : L"") + node.attributes[i].first + L"=" + node.attributes[i].second;
        }
        out += L"]";
    }
    if (!node.children.empty()) {
        out += L"(";
        // This recursion is bounded by the small trees of the Trees cases. The deep-tree tests use
        // Depth instead.
        for (std::size_t i = 0; i < node.children.size(); ++i) out += (i ? L" " : L"") + Dump(*node.children[i]);
        out += L")";
    }
    return out;
}

// The root itself is left out, so each expected tree string lists the top-level nodes separated by
// one space.
std::wstring Body(const Document& document) {
    std::wstring out;
    for (const auto& child : document.root->children) out += (out.empty() ? L"" : L" ") + Dump(*child);
    return out;
}

// An explicit stack of (node, depth) pairs measures trees 100000 levels deep without growing the
// call stack. The root counts as depth 0, so a root with one text child gives 1.
std::size_t Depth(const Node& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const Node*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto& child : node->children) stack.emplace_back(child.get(), depth + 1);
    }
    return deepest;
}

std::wstring Repeat(std::wstring_view piece, std::size_t times) {
    std::wstring out;
    // Reserving the whole size first keeps building pages of several million characters linear.
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

// Each case pairs markup with its expected Body dump. A new p, li, heading or a closes the open
// one of its kind. Stray end tags vanish, and br, input and img take no children. Attribute names
// are lowercased and the first duplicate wins. Comments and declarations are skipped, and script
// and style keep text as written. Title and textarea decode references but keep tags as text. CR
// and CRLF become LF, and markup cut off inside a tag or comment is dropped.
TEST(PageModelParse, Trees) {
    const struct {
        const wchar_t* markup;
        const wchar_t* tree;
    } cases[] = {
        {L"<p>a<p>b", L"p(\"a\") p(\"b\")"},
        {L"<p>a<div>b</div>", L"p(\"a\") div(\"b\")"},
        {L"<ul><li>a<li>b</ul>", L"ul(li(\"a\") li(\"b\"))"},
        {L"<ul><li>a<ul><li>b</ul><li>c</ul>", L"ul(li(\"a\" ul(li(\"b\"))) li(\"c\"))"},
        {L"<h1>a<h2>b", L"h1(\"a\") h2(\"b\")"},
        {L"<a href=x>a<a href=y>b", L"a[href=x](\"a\") a[href=y](\"b\")"},
        {L"<div><span>x</div>y", L"div(span(\"x\")) \"y\""},
        {L"</span>a</div>b", L"\"ab\""},
        {L"a<br>b</br>c<br/>", L"\"a\" br \"b\" br \"c\" br"},
        {L"<input type=button value='Go &amp; play' disabled>", L"input[type=button value=Go & play disabled=]"},
        {L"<DIV ID=x CLASS=\"y\"></DIV>", L"div[id=x class=y]"},
        {L"<a id=1 id=2 ID=3></a>", L"a[id=1]"},
        {L"<img alt=\"a > b\" src=x.png/>", L"img[alt=a > b src=x.png/]"},
        {L"a<!-- <p>x</p> -->b", L"\"ab\""},
        {L"a<!-->b<!--->c", L"\"abc\""},
        {L"<!DOCTYPE html>a<?xml version='1'?>b", L"\"ab\""},
        {L"a</>b</ c>d", L"\"abd\""},
        {L"1 < 2 <3 a<", L"\"1 < 2 <3 a<\""},
        {L"<title>a &amp; <b>b</b></title>", L"title(\"a & <b>b</b>\")"},
        {L"<script>if (a</scripty) x = '&amp;'</SCRIPT >b", L"script(\"if (a</scripty) x = '&amp;'\") \"b\""},
        {L"<style>p { color: red }</style>", L"style(\"p { color: red }\")"},
        {L"<html><body><p>a</p></body></html>b", L"html(body(p(\"a\") \"b\"))"},
        {L"<body><body id=x>a", L"body(\"a\")"},
        {L"<html> <head> <title>t</title> </head> <body>a</body> </html>", L"html(head(title(\"t\")) body(\"a \"))"},
        {L"a\r\nb\rc", L"\"a\nb\nc\""},
        // Hostile or cut-off markup.
        {L"a<!-- b", L"\"a\""},
        {L"a<div title=\"x>b", L"\"a\""},
        {L"a<div", L"\"a\""},
        {L"a<div id=", L"\"a\""},
        {L"<script>var s = \"<p>\";", L"script(\"var s = \"<p>\";\")"},
        {L"<script>a</script", L"script(\"a\")"},
        {L"<textarea>&lt;b&gt;</textarea>", L"textarea(\"<b>\")"},
    };
    for (const auto& c : cases) {
        Document document = ParseHtml(c.markup);
        EXPECT_EQ(Body(document), c.tree) << testing::PrintToString(std::wstring(c.markup));
        // None of these small pages reaches a limit, so the truncated flag must stay false.
        EXPECT_FALSE(document.truncated);
    }
}

TEST(PageModelParse, NulBecomesReplacementCharacter) {
    // The length 3 is passed explicitly because a wide literal taken as a C string would end at
    // the embedded NUL.
    Document document = ParseHtml(std::wstring(L"a\0b", 3));
    EXPECT_EQ(Body(document), L"\"a\uFFFDb\"");
}

// Each case is parsed inside a p and read back with InnerText. Zero, surrogate, out-of-range and
// overflowing code points become U+FFFD. &#128; and &#x99; give the euro and trade mark signs
// rather than control characters. Malformed or unknown references stay as written, and in text a
// legacy name decodes even when letters or digits follow it.
TEST(PageModelParse, CharacterReferences) {
    const struct {
        const wchar_t* markup;
        const wchar_t* text;
    } cases[] = {
        {L"&amp;&lt;&gt;&quot;&#39;&apos;", L"&<>\"''"},
        {L"&nbsp;&copy;&hellip;", L"\u00A0\u00A9\u2026"},
        {L"&#65;&#x41;&#X41;&#65", L"AAAA"},
        {L"&#x4E2D;&#25991;", L"\u4E2D\u6587"},
        {L"&#x1F600;", L"\U0001F600"},
        {L"&#0;", L"\uFFFD"},
        {L"&#x110000;", L"\uFFFD"},
        {L"&#99999999999;", L"\uFFFD"},
        {L"&#xFFFFFFFFFFFFFFFFFF;", L"\uFFFD"},
        {L"&#xD800;", L"\uFFFD"},
        {L"&#128;&#x99;", L"\u20AC\u2122"},
        {L"&#;&#x;&#xg;", L"&#;&#x;&#xg;"},
        {L"& &unknown; &", L"& &unknown; &"},
        {L"&amp &copy2024 &ampx", L"& \u00A92024 &x"},
        {L"&hellip", L"&hellip"},  // only the legacy names go without ';'
    };
    for (const auto& c : cases) {
        Document document = ParseHtml(std::wstring(L"<p>") + c.markup);
        // The leading <p> must yield exactly one top-level element before its text is compared.
        ASSERT_EQ(document.root->children.size(), 1u);
        EXPECT_EQ(InnerText(*document.root), c.text) << testing::PrintToString(std::wstring(c.markup));
    }
}

TEST(PageModelParse, ReferencesInAttributesKeepQueryStrings) {
    // Inside attribute values a name followed by = stays as written (&copy=2, &lt=3), which keeps
    // query strings intact. References ending in a semicolon still decode. Attribute lookup
    // ignores case, as TITLE finds title, and returns nullptr when the attribute is absent.
    Document document = ParseHtml(L"<a href=\"/go?a=1&copy=2&lt=3&amp;b=&lt;\" title=&copy;x>");
    Node& link = *document.root->children[0];
    EXPECT_EQ(*link.Attribute(L"href"), L"/go?a=1&copy=2&lt=3&b=<");
    EXPECT_EQ(*link.Attribute(L"TITLE"), L"\u00A9x");
    EXPECT_EQ(link.Attribute(L"id"), nullptr);
}

TEST(PageModelParse, Title) {
    // The first title element wins, its whitespace runs collapse to one space and its ends are
    // trimmed. A page without a title gives an empty string.
    EXPECT_EQ(ParseHtml(L"<title>\n  Morvane   portal </title><title>second</title>").title, L"Morvane portal");
    EXPECT_EQ(ParseHtml(L"<body>no title</body>").title, L"");
}

TEST(PageModelLimits, LongPageIsCutQuickly) {
    // Each repeated line is 50 characters, so 220000 copies make 11,000,000 characters. That is
    // above 10u << 20 = 10,485,760, as the ASSERT checks, and well beyond the default character
    // limit.
    std::wstring page = L"<html><body>" + Repeat(L"<p>Some text of the page <a href=x>a link</a></p>\n", 220000);
    ASSERT_GT(page.size(), 10u << 20);
    auto start = std::chrono::steady_clock::now();
    Document document = ParseHtml(page);
    std::wstring text = InnerText(*document.root);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(document.truncated);
    EXPECT_LE(text.size(), ParseLimits().maxChars);
    EXPECT_LT(elapsed, std::chrono::seconds(30));  // a quadratic step would take hours

    ParseLimits limits;
    // The input is 19 characters and the kept text is 11 letters. This fits a limit of 14 counted
    // over the markup read, including the 3 characters of <p>, rather than over the text produced.
    limits.maxChars = 14;
    Document cut = ParseHtml(L"<p>abcdefghijklmnop", limits);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(InnerText(*cut.root), L"abcdefghijk");
}

TEST(PageModelLimits, CutNeverSplitsASurrogatePair) {
    ParseLimits limits;
    limits.maxChars = 3;
    std::wstring text = InnerText(*ParseHtml(L"ab\U0001F600", limits).root);
    // With a 16-bit wchar_t the emoji takes two units, and a limit of 3 would fall between them,
    // so the pair is dropped whole. With a 32-bit wchar_t it is a single unit and fits.
    EXPECT_EQ(text, sizeof(wchar_t) == 2 ? L"ab" : L"ab\U0001F600");
}

TEST(PageModelLimits, DeepNestingIsFlattenedAtTheLimit) {
    // 100000 nested divs exceed the default maxDepth. The test expects truncation, a depth of at
    // most maxDepth + 1 (the root adds a level) and the text still present, so content past the
    // limit is kept at the limit rather than lost.
    Document document = ParseHtml(Repeat(L"<div>", 100000) + L"deep" + Repeat(L"</div>", 100000));
    EXPECT_TRUE(document.truncated);
    EXPECT_LE(Depth(*document.root), ParseLimits().maxDepth + 1);
    EXPECT_EQ(InnerText(*document.root), L"deep");
}

// Without a depth limit nothing may recurse once per level: parsing, every query, the layout and
// the destruction of the tree would overflow the stack.
TEST(PageModelLimits, DeepTreeIsWalkedWithoutRecursion) {
    ParseLimits limits;
    // Casting -1 to size_t gives the largest value, which switches the depth limit off.
    limits.maxDepth = static_cast<std::size_t>(-1);
    const std::size_t levels = 100000;
    auto document = std::make_unique<Document>(
        ParseHtml(Repeat(L"<div><span>", levels / 2) + L"<b id=bottom>deep</b><script>s()</script>", limits));
    EXPECT_GE(Depth(*document->root), levels);
    Node* bottom = FindById(*document->root, L"bottom");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(InnerText(*document->root), L"deep");
    EXPECT_EQ(ElementsByTag(*document->root, L"span").size(), levels / 2);
    EXPECT_EQ(ScriptBodies(*document->root), std::vector<std::wstring>{L"s()"});
    // Each character is one unit wide and each line one unit high, so the layout does not depend
    // on any font.
    struct Measure : TextMeasure {
        int Width(TextStyle, std::wstring_view text) const override { return static_cast<int>(text.size()); }
        int LineHeight(TextStyle) const override { return 1; }
    } measure;
    // The only visible text is deep, and the page lays out to one box at width 100.
    EXPECT_EQ(LayOut(*document->root, 100, measure).size(), 1u);
    // Replacing the first div's content with text drops the whole deep subtree. That leaves the
    // root, that div and one text node, a depth of 2.
    SetInnerText(*document->root->children[0], L"flat");
    EXPECT_EQ(Depth(*document->root), 2u);
    // Reassigning destroys the first 100000-level tree, and reset destroys the second one. Both
    // destructions run here inside the test.
    document = std::make_unique<Document>(
        ParseHtml(Repeat(L"<p><a href=x>", levels), limits));  // <p> and <a> close their own kind
    document.reset();
}

TEST(PageModelLimits, NodeLimit) {
    ParseLimits limits;
    // 1000 bold elements with their text would need 2000 nodes, far above 50. The count below
    // includes the root.
    limits.maxNodes = 50;
    Document document = ParseHtml(Repeat(L"<b>x</b>", 1000), limits);
    EXPECT_TRUE(document.truncated);
    std::size_t nodes = 0;
    std::vector<const Node*> stack{document.root.get()};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        ++nodes;
        for (const auto& child : node->children) stack.push_back(child.get());
    }
    EXPECT_LE(nodes, 50u);
}

// Pages built to make a careless parser slow: each must finish in time that grows with its size.
TEST(PageModelLimits, HostilePagesFinishQuickly) {
    const wchar_t* pieces[] = {
        L"<div>", L"</span>", L"<a>", L"<li>", L"<p>", L"<h1>", L"<!--", L"<!x", L"&#99999999999",
        L"<p x='", L"<script>", L"</script>", L"<td>", L"a ", L"aaaaaaaa", L"\u4E2D", L"<a b ", L"<br>",
        L"<div><b>", L"<ul><li>", L"<body>", L"<", L"&",
    };
    struct Measure : TextMeasure {
        int Width(TextStyle, std::wstring_view text) const override { return static_cast<int>(text.size()) * 8; }
        int LineHeight(TextStyle) const override { return 16; }
    } measure;
    for (const wchar_t* piece : pieces) {
        // Each piece repeats 524288 / length times, rounded down, so every page is close to 2^19
        // characters. The time bound then catches work that grows faster than the input.
        std::wstring page = Repeat(piece, (1u << 19) / std::wstring_view(piece).size());
        auto start = std::chrono::steady_clock::now();
        Document document = ParseHtml(page);
        InnerText(*document.root);
        std::vector<Box> boxes = LayOut(*document.root, 640, measure);
        // Results are ignored: a y far below the content makes HitTest look through the boxes, and
        // only the time is measured.
        HitTest(boxes, 320, 100000);
        FindById(*document.root, L"none");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20))
            << testing::PrintToString(std::wstring(piece));
    }
}

// A p gives a blank line between blocks, while div, br, headings and li give a single newline.
// Whitespace runs collapse and are trimmed at block edges. Cells are joined by a tab and rows by a
// newline. Script, style, title and hidden elements are left out, as are alt and value attributes,
// and no-break spaces stay.
TEST(PageModelText, InnerText) {
    const struct {
        const wchar_t* markup;
        const wchar_t* text;
    } cases[] = {
        {L"<p>a</p><p>b</p>", L"a\n\nb"},
        {L"<div>a</div><div>b</div>", L"a\nb"},
        {L"<div><p>a</p></div>b", L"a\n\nb"},
        {L"a<br>b", L"a\nb"},
        {L"a <br> b", L"a\nb"},
        {L"<br>a", L"\na"},
        {L"  a \n\t  b  ", L"a b"},
        {L"<span>a</span> <span>b</span>", L"a b"},
        {L"<span>a </span><span> b</span>", L"a b"},
        {L"<p> a </p>", L"a"},
        {L"<h1>T</h1>text", L"T\ntext"},
        {L"<ul><li>a<li>b</ul>", L"a\nb"},
        {L"a<script>x</script>b<style>y</style>c<title>t</title>", L"abc"},
        {L"<div hidden>x</div>y", L"y"},
        {L"<table><tr><td>a<td> b<tr><td>c</table>", L"a\tb\nc"},
        {L"<img alt=x>a<input type=button value=v>", L"a"},
        {L"<button>Go</button>", L"Go"},
        {L"a&nbsp;&nbsp;b", L"a\u00A0\u00A0b"},
        {L"\u6E38\u620F <b>\u5927\u5385</b>", L"\u6E38\u620F \u5927\u5385"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InnerText(*ParseHtml(c.markup).root), c.text) << testing::PrintToString(std::wstring(c.markup));
    }
}

TEST(PageModelText, InnerTextOfOneNode) {
    Document document = ParseHtml(L"<p>Hello <span id=usr> kiv  player </span></p><script>a<b</script>");
    // Text asked for one element alone is still collapsed and trimmed. The p's first child is the
    // text node Hello, with its trailing space trimmed.
    EXPECT_EQ(InnerText(*FindById(*document.root, L"usr")), L"kiv player");
    EXPECT_EQ(InnerText(*document.root->children[0]->children[0]), L"Hello");
    // An element that is not drawn gives its text as written.
    EXPECT_EQ(InnerText(*ElementsByTag(*document.root, L"script")[0]), L"a<b");
}

TEST(PageModelText, SetInnerText) {
    Document document = ParseHtml(L"<div id=box>old <b id=inner>bold</b></div><p>after</p>");
    Node& box = *FindById(*document.root, L"box");
    // The markup-looking string becomes one text node whose parent points back to box. The removed
    // b can no longer be found by id, and the page text shows the new text where the old one was.
    SetInnerText(box, L"<i>new</i>");
    ASSERT_EQ(box.children.size(), 1u);
    EXPECT_EQ(box.children[0]->kind, Node::Kind::Text);
    EXPECT_EQ(box.children[0]->parent, &box);
    EXPECT_EQ(InnerText(box), L"<i>new</i>");  // text, never parsed as markup
    EXPECT_EQ(FindById(*document.root, L"inner"), nullptr);
    EXPECT_EQ(InnerText(*document.root), L"<i>new</i>\n\nafter");
}

TEST(PageModelQueries, FindById) {
    // The first match in document order wins. Ids match case-sensitively, an empty id finds
    // nothing, and the search covers only descendants of the starting node.
    Document document = ParseHtml(L"<div id=a><span id=usr>first</span></div><span id=usr>second</span><p id=Usr>");
    Node* usr = FindById(*document.root, L"usr");
    ASSERT_NE(usr, nullptr);
    EXPECT_EQ(InnerText(*usr), L"first");
    EXPECT_EQ(FindById(*document.root, L"Usr")->tag, L"p");
    EXPECT_EQ(FindById(*document.root, L"USR"), nullptr);
    EXPECT_EQ(FindById(*document.root, L""), nullptr);
    Node* a = FindById(*document.root, L"a");
    EXPECT_EQ(FindById(*a, L"a"), nullptr);  // descendants only
}

TEST(PageModelQueries, ElementsByTag) {
    Document document = ParseHtml(L"<div><span id=1></span>t<p><span id=2></span></p></div><span id=3>");
    // Prints each element's id, or its tag when it has none, so div and p appear by name.
    auto ids = [](const std::vector<Node*>& nodes) {
        std::wstring out;
        for (const Node* node : nodes) out += node->Attribute(L"id") ? *node->Attribute(L"id") : node->tag;
        return out;
    };
    // Results come in document order and the tag matches in any case. * matches every element but
    // no text node, and a non-root start node limits the search to its subtree.
    EXPECT_EQ(ids(ElementsByTag(*document.root, L"span")), L"123");
    EXPECT_EQ(ids(ElementsByTag(*document.root, L"SPAN")), L"123");
    EXPECT_EQ(ids(ElementsByTag(*document.root, L"*")), L"div1p23");
    EXPECT_EQ(ids(ElementsByTag(*document.root->children[0], L"span")), L"12");
    EXPECT_TRUE(ElementsByTag(*document.root, L"table").empty());
}

TEST(PageModelQueries, ScriptBodies) {
    // Inline scripts come back in order. A script with src is skipped, and so is one whose type is
    // not a script type, such as text/template. type=text/javascript and a language attribute are
    // accepted, and an empty script gives an empty body.
    Document document = ParseHtml(
        L"<script>one()</script><script src=lib.js>ignored()</script>"
        L"<script type=\"text/template\"><p>{x}</p></script><body><script type=text/javascript>two()</script>"
        L"<script language=JScript>three()</script><script></script>");
    EXPECT_EQ(ScriptBodies(*document.root), (std::vector<std::wstring>{L"one()", L"two()", L"three()", L""}));
}

// The result comes back lowercased and cut at a ';'. The content form counts only together with
// http-equiv content-type. Commented-out meta tags and tags such as metax are ignored.
TEST(PageModelCharset, DeclaredCharset) {
    const struct {
        const char* page;
        const char* charset;
    } cases[] = {
        {"<meta charset=\"UTF-8\">", "utf-8"},
        {"<head><meta charset=gbk></head>", "gbk"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GB2312\">", "gb2312"},
        {"<meta content='text/html; charset=big5' http-equiv='content-type'>", "big5"},
        {"<meta content=\"text/html; charset=big5\">", ""},
        {"<meta name=x content=\"charset=gbk\">", ""},
        {"<!-- <meta charset=gbk> --><meta charset=utf-8>", "utf-8"},
        {"<meta name=viewport><meta charset=\"shift_jis\"/>", "shift_jis"},
        {"<meta charset=\"\">", ""},
        {"<meta charset=\"utf-8;x\">", "utf-8"},
        {"<metax charset=gbk>", ""},
        {"<p>no declaration</p>", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DeclaredCharset(c.page), c.charset) << c.page;
    EXPECT_EQ(DeclaredCharset(std::string(1100, ' ') + "<meta charset=gbk>"), "");  // only the first bytes count
}
