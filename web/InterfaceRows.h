#pragma once
// Which row of the interface table identifies the machine: the first Ethernet adapter with a real
// hardware address. Plain rules over the row values, whatever source read them.
#include <cstdint>
#include <string>
#include <vector>

struct InterfaceRow {
    bool requestOk = true;          // the table read for this row succeeded
    bool typeNameMatches = true;    // the type entry still lies in the interface-type column
    long type = 0;                  // interface type; 6 is Ethernet
    bool addressNameMatches = true; // the address entry still lies in the physical-address column
    std::vector<uint8_t> address;
};

constexpr wchar_t kNoMacAddress[] = L"00-00-00-00-00-00";

// True for an Ethernet row whose address is usable: at least six bytes, not a dial-up "DEST"
// pseudo adapter, not all zero.
bool IsMachineAddressRow(const InterfaceRow& row);

// "%02X-%02X-%02X-%02X-%02X-%02X" of the first six bytes.
std::wstring FormatMacAddress(const std::vector<uint8_t>& address);

// The address of the first usable row, or kNoMacAddress.
std::wstring FirstMachineAddress(const std::vector<InterfaceRow>& rows);
