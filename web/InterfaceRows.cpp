/*
 * Decides which interface row gives the machine address and prints it: FirstMachineAddress walks
 * the rows in order, IsMachineAddressRow screens each one, and FormatMacAddress renders the first
 * row that passes.
 */
#include "web/InterfaceRows.h"

namespace {

constexpr long kEthernet = 6;
constexpr size_t kAddressBytes = 6;

} // namespace

bool IsMachineAddressRow(const InterfaceRow& row) {
    if (!row.requestOk || !row.typeNameMatches || !row.addressNameMatches || row.type != kEthernet) return false;
    // Fewer than six bytes would make the formatting read past the address.
    if (row.address.size() < kAddressBytes) return false;
    const uint8_t dest[] = {'D', 'E', 'S', 'T', 0};
    bool isDialUp = true;
    // Compares five bytes, the four letters and a zero byte; the length check above keeps these
    // reads inside the address.
    for (size_t i = 0; i < sizeof(dest); ++i) isDialUp = isDialUp && row.address[i] == dest[i];
    if (isDialUp) return false;
    for (size_t i = 0; i < kAddressBytes; ++i) {
        if (row.address[i] != 0) return true;
    }
    return false;
}

std::wstring FormatMacAddress(const std::vector<uint8_t>& address) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    for (size_t i = 0; i < kAddressBytes; ++i) {
        // Missing bytes print as 00, so a shorter vector still gives 17 characters, e.g. {0xAB}
        // gives AB-00-00-00-00-00.
        uint8_t byte = i < address.size() ? address[i] : 0;
        if (i > 0) text += L'-';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::wstring FirstMachineAddress(const std::vector<InterfaceRow>& rows) {
    for (const InterfaceRow& row : rows) {
        if (IsMachineAddressRow(row)) return FormatMacAddress(row.address);
    }
    return kNoMacAddress;
}
