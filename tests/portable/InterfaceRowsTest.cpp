/*
 * Checks how the machine address is chosen from interface rows. The result comes from the first
 * usable row of type 6 that carries at least six bytes, written as six uppercase hex pairs joined
 * by dashes, or all zeros when no row qualifies.
 */
#include <gtest/gtest.h>

#include "web/InterfaceRows.h"

namespace {

// Leaves every other flag at its default, and the "first ethernet wins" case relies on those
// defaults making the row usable.
InterfaceRow Row(long type, std::vector<uint8_t> address) {
    InterfaceRow row;
    row.type = type;
    row.address = std::move(address);
    return row;
}

const std::vector<uint8_t> kNic = {0x02, 0xfc, 0x00, 0x0a, 0xbc, 0x01};

TEST(InterfaceRows, TakesTheFirstUsableEthernetRow) {
    InterfaceRow failed = Row(6, kNic);
    failed.requestOk = false;
    InterfaceRow pastTypeColumn = Row(6, kNic);
    pastTypeColumn.typeNameMatches = false;
    InterfaceRow pastAddressColumn = Row(6, kNic);
    pastAddressColumn.addressNameMatches = false;

    const struct {
        const char* name;
        std::vector<InterfaceRow> rows;
        const wchar_t* expected;
    } cases[] = {
        {"no rows", {}, L"00-00-00-00-00-00"},
        {"loopback and wireless only", {Row(24, {}), Row(71, kNic)}, L"00-00-00-00-00-00"},
        {"first ethernet wins", {Row(24, {}), Row(6, kNic), Row(6, {1, 2, 3, 4, 5, 6})}, L"02-FC-00-0A-BC-01"},
        {"dial-up DEST skipped", {Row(6, {'D', 'E', 'S', 'T', 0, 7}), Row(6, {1, 2, 3, 4, 5, 6})},
         L"01-02-03-04-05-06"},
        {"DEST without its zero is real", {Row(6, {'D', 'E', 'S', 'T', 1, 7})}, L"44-45-53-54-01-07"},
        {"all-zero skipped", {Row(6, {0, 0, 0, 0, 0, 0}), Row(6, kNic)}, L"02-FC-00-0A-BC-01"},
        {"missing or short address skipped", {Row(6, {}), Row(6, {1, 2, 3}), Row(6, kNic)}, L"02-FC-00-0A-BC-01"},
        {"failed or foreign rows skipped", {failed, pastTypeColumn, pastAddressColumn}, L"00-00-00-00-00-00"},
        {"longer address uses six bytes", {Row(6, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x11, 0x22})},
         L"AA-BB-CC-DD-EE-FF"},
    };
    for (const auto& c : cases) {
        std::wstring got = FirstMachineAddress(c.rows);
        EXPECT_EQ(got, c.expected) << c.name;
        // Every result, found or not, is 17 characters: six pairs and five dashes.
        EXPECT_EQ(got.size(), 17u) << c.name;
    }
}

} // namespace
