#include <gtest/gtest.h>

#include "tools/pagecontrol/model/PageModel.h"

using namespace pagemodel;

namespace {

class FixedWidth : public TextMeasure {
public:
    int Width(TextStyle, std::wstring_view text) const override { return static_cast<int>(text.size()) * 10; }
    int LineHeight(TextStyle) const override { return 20; }
};

}  // namespace

TEST(PageModelLayout, LaysOutText) {
    Document document = ParseHtml(L"<p>Hello world</p>");
    std::vector<Box> boxes = LayOut(*document.root, 1000, FixedWidth());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Hello world");
}
