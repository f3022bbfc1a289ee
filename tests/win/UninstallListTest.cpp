/*
 * Checks how CUninstallList saves its records to unist\Unist.xml under an install folder: records
 * appear in append order, empty names are dropped, repeats are kept, markup characters are
 * escaped, and a later write replaces the file.
 */
#include <gtest/gtest.h>

#include "install/UninstallList.h"
#include "tests/win/TestSupport.h"

namespace {

TEST(UninstallList, WritesEveryRecordInOrder) {
    ScratchFolder install;
    CUninstallList list;
    list.Append(L"C:\\x\\Morvane.lnk", kUnistFile);
    list.Append(L"", kUnistFile); // skipped
    list.Append(L"Morvane.lnk", kUnistPinnedLink);
    list.Append(L"C:\\x\\卸载Morvane.lnk", kUnistFile);
    list.Append(L"Morvane.lnk", kUnistPinnedLink); // twice is written twice
    list.Append(L"a<b&c", kUnistChannel);
    // Six appends minus the empty name leave five records.
    ASSERT_EQ(list.Records().size(), 5u);

    ASSERT_TRUE(list.Write(install.Path()));
    std::string xml = ReadWholeFile(install.Path() + L"unist\\Unist.xml");
    // Comparing from the root element onward ignores anything written before it, and trailing line
    // ends are trimmed too.
    std::string body = xml.substr(xml.find("<unist>"));
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    EXPECT_EQ(body,
              "<unist>"
              "<Node><Name>C:\\x\\Morvane.lnk</Name><Type>3</Type></Node>"
              "<Node><Name>Morvane.lnk</Name><Type>6</Type></Node>"
              "<Node><Name>C:\\x\\\xE5\x8D\xB8\xE8\xBD\xBDMorvane.lnk</Name><Type>3</Type></Node>"
              "<Node><Name>Morvane.lnk</Name><Type>6</Type></Node>"
              "<Node><Name>a&lt;b&amp;c</Name><Type>8</Type></Node>"
              "</unist>");
}

TEST(UninstallList, EmptyListWritesAnEmptyRootAndARewriteReplacesTheFile) {
    ScratchFolder install;
    CUninstallList first;
    first.Append(L"old", kUnistFolder);
    ASSERT_TRUE(first.Write(install.Path()));

    // A fresh empty list written to the same folder must replace the earlier file, so "old" may no
    // longer appear.
    CUninstallList empty;
    ASSERT_TRUE(empty.Write(install.Path()));
    std::string xml = ReadWholeFile(install.Path() + L"unist\\Unist.xml");
    EXPECT_EQ(xml.find("old"), std::string::npos);
    // Either empty-root form passes; the file text is printed on failure.
    EXPECT_TRUE(xml.find("<unist/>") != std::string::npos || xml.find("<unist></unist>") != std::string::npos) << xml;
}

} // namespace
