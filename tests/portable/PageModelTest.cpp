#include <gtest/gtest.h>

#include "tools/pagecontrol/model/PageModel.h"

using namespace pagemodel;

TEST(PageModel, ParsesAPage) {
    Document document = ParseHtml(L"<title> A  page </title><body><span id=usr>kiv</span></body>");
    EXPECT_EQ(document.title, L"A page");
    Node* span = FindById(*document.root, L"usr");
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(InnerText(*span), L"kiv");
}
