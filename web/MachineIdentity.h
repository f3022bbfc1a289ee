#pragma once
// The machine's identifier: the hardware address of its first Ethernet adapter.
#include <string>
#include <vector>

#include "web/InterfaceRows.h"

// Six upper-case hexadecimal pairs joined by "-" (17 characters), "00-00-00-00-00-00" when none.
std::wstring GetMacAddress();

// The two sources, in interface-table order: the SNMP agent's ifType/ifPhysAddress walk, and the
// IP Helper interface table, used when the walk yields no address (Wine's agent skips the address
// column during the walk).
std::vector<InterfaceRow> ReadSnmpInterfaceRows();
std::vector<InterfaceRow> ReadIpHelperInterfaceRows();
