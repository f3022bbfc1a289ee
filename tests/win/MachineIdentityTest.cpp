#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "tests/win/TestSupport.h"
#include "web/MachineIdentity.h"

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Wine mirrors the Linux interfaces in index order: the expected address is that of the Linux
// interface with the lowest index whose link type is Ethernet (1) and whose address is not zero.
std::wstring ExpectedFromLinux() {
    const std::wstring root = L"Z:\\sys\\class\\net\\";
    WIN32_FIND_DATAW entry;
    ScopedFind search(FindFirstFileW((root + L"*").c_str(), &entry));
    if (!search) return {};
    long bestIndex = -1;
    std::string bestAddress;
    do {
        std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring folder = root + name + L"\\";
        std::string type = Trimmed(ReadWholeFile(folder + L"type"));
        std::string address = Trimmed(ReadWholeFile(folder + L"address"));
        long index = atol(Trimmed(ReadWholeFile(folder + L"ifindex")).c_str());
        if (type != "1" || address.size() != 17 || address == "00:00:00:00:00:00") continue;
        if (bestIndex == -1 || index < bestIndex) {
            bestIndex = index;
            bestAddress = address;
        }
    } while (FindNextFileW(search.Get(), &entry));
    std::wstring expected(bestAddress.begin(), bestAddress.end());
    std::replace(expected.begin(), expected.end(), L':', L'-');
    std::transform(expected.begin(), expected.end(), expected.begin(), towupper);
    return expected;
}

TEST(MachineIdentity, IsTheFirstEthernetAdapterOfTheMachine) {
    std::wstring expected = ExpectedFromLinux();
    if (expected.empty()) GTEST_SKIP() << "no Linux interface list visible through Z:";
    EXPECT_EQ(GetMacAddress(), expected);
}

TEST(MachineIdentity, BothSourcesListTheInterfaces) {
    // Under Wine the agent's walk skips the whole address column (and its GETNEXT of ifNumber
    // does not give the interface count), so the walk takes no row and the interface table
    // supplies the address; on Windows the walk finds it itself.
    std::vector<InterfaceRow> walked = ReadSnmpInterfaceRows();
    std::vector<InterfaceRow> table = ReadIpHelperInterfaceRows();
    ASSERT_FALSE(table.empty());
    std::wstring fromTable = FirstMachineAddress(table);
    std::wstring fromWalk = FirstMachineAddress(walked);
    EXPECT_TRUE(fromWalk == fromTable || fromWalk == kNoMacAddress);
    EXPECT_EQ(GetMacAddress(), fromWalk == kNoMacAddress ? fromTable : fromWalk);
}

} // namespace
