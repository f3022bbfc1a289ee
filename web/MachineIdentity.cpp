/*
 * Reads the interface table in two ways and picks the machine address from it.
 * ReadSnmpInterfaceRows loads the SNMP MIB agent inside a Winsock session, asks for the interface
 * count, then walks the ifType and ifPhysAddress columns with GETNEXT, one row per query.
 * ReadIpHelperInterfaceRows copies the entries of GetIfTable. GetMacAddress tries the SNMP rows
 * first and falls back to the IP Helper rows only when those give the all-zero text.
 */
#include "web/MachineIdentity.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <snmp.h>

#include "framework/Handles.h"

namespace {

using SnmpExtensionInitFn = BOOL(WINAPI*)(DWORD, HANDLE*, AsnObjectIdentifier*);
using SnmpExtensionQueryFn = BOOL(WINAPI*)(BYTE, RFC1157VarBindList*, AsnInteger32*, AsnInteger32*);

class WinsockSession {
public:
    WinsockSession() {
        WSADATA data;
        // Version 2.0 is requested; when startup fails, the destructor skips WSACleanup.
        started_ = WSAStartup(MAKEWORD(2, 0), &data) == 0;
    }
    ~WinsockSession() {
        if (started_) WSACleanup();
    }
    bool Started() const { return started_; }

private:
    bool started_ = false;
};

// Variable bindings whose names and values the agent allocates; freed on every path.
class VarBinds {
public:
    // Takes at most two names, the size of binds_; each name is copied so the agent may replace
    // it, and each value starts as ASN_NULL.
    explicit VarBinds(std::initializer_list<AsnObjectIdentifier*> names) : count_(names.size()) {
        size_t i = 0;
        for (AsnObjectIdentifier* name : names) {
            binds_[i].value.asnType = ASN_NULL;
            SnmpUtilOidCpy(&binds_[i].name, name);
            ++i;
        }
        list_.list = binds_;
        list_.len = static_cast<UINT>(count_);
    }
    ~VarBinds() {
        // Frees each binding's name and value, including those the agent wrote during a query.
        for (size_t i = 0; i < count_; ++i) SnmpUtilVarBindFree(&binds_[i]);
    }
    VarBinds(const VarBinds&) = delete;
    VarBinds& operator=(const VarBinds&) = delete;

    RFC1157VarBindList* List() { return &list_; }
    RFC1157VarBind& operator[](size_t i) { return binds_[i]; }

private:
    RFC1157VarBind binds_[2] = {};
    RFC1157VarBindList list_ = {};
    size_t count_;
};

bool StartsWith(AsnObjectIdentifier* name, AsnObjectIdentifier* prefix) {
    // True when name begins with every part of prefix, that is, the walk is still inside that
    // column.
    return SnmpUtilOidNCmp(name, prefix, prefix->idLength) == 0;
}

} // namespace

std::vector<InterfaceRow> ReadSnmpInterfaceRows() {
    std::vector<InterfaceRow> rows;
    WinsockSession winsock;
    if (!winsock.Started()) return rows;
    ScopedModule agent(LoadLibraryW(L"inetmib1.dll"));
    if (!agent) return rows;
    auto init = reinterpret_cast<SnmpExtensionInitFn>(
        reinterpret_cast<void*>(GetProcAddress(agent.Get(), "SnmpExtensionInit")));
    auto query = reinterpret_cast<SnmpExtensionQueryFn>(
        reinterpret_cast<void*>(GetProcAddress(agent.Get(), "SnmpExtensionQuery")));
    if (!init || !query) return rows;

    HANDLE trapEvent = nullptr;
    AsnObjectIdentifier supportedView = {};
    if (!init(GetTickCount(), &trapEvent, &supportedView)) return rows;

    UINT ifNumberIds[] = {1, 3, 6, 1, 2, 1, 2, 1};
    UINT ifTypeIds[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 3};
    UINT ifPhysAddressIds[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 6};
    AsnObjectIdentifier ifNumber = {ARRAYSIZE(ifNumberIds), ifNumberIds};
    AsnObjectIdentifier ifType = {ARRAYSIZE(ifTypeIds), ifTypeIds};
    AsnObjectIdentifier ifPhysAddress = {ARRAYSIZE(ifPhysAddressIds), ifPhysAddressIds};

    AsnInteger32 errorStatus = 0, errorIndex = 0;
    VarBinds count({&ifNumber});
    // GETNEXT on ifNumber returns its one instance, the interface count.
    if (!query(SNMP_PDU_GETNEXT, count.List(), &errorStatus, &errorIndex)) return rows;
    long interfaces = count[0].value.asnValue.number;

    VarBinds row({&ifType, &ifPhysAddress});
    // The same bindings are reused: each GETNEXT replaces their names with the next row's, so
    // query i reads row i. The walk stops at 1024 rows whatever count was reported.
    for (long i = 0; i < interfaces && i < 1024; ++i) {
        InterfaceRow read;
        read.requestOk = query(SNMP_PDU_GETNEXT, row.List(), &errorStatus, &errorIndex) != FALSE;
        read.typeNameMatches = StartsWith(&row[0].name, &ifType);
        read.type = row[0].value.asnValue.number;
        read.addressNameMatches = StartsWith(&row[1].name, &ifPhysAddress);
        const AsnOctetString& address = row[1].value.asnValue.address;
        // Only an octet string with data is copied; otherwise the address stays empty and the row
        // is refused later.
        if (row[1].value.asnType == ASN_OCTETSTRING && address.stream) {
            read.address.assign(address.stream, address.stream + address.length);
        }
        rows.push_back(read);
    }
    return rows;
}

std::vector<InterfaceRow> ReadIpHelperInterfaceRows() {
    std::vector<InterfaceRow> rows;
    ULONG size = 0;
    // The first call, with no buffer, only learns the size; any answer but
    // ERROR_INSUFFICIENT_BUFFER gives no rows. TRUE asks for a sorted table.
    if (GetIfTable(nullptr, &size, TRUE) != ERROR_INSUFFICIENT_BUFFER || size == 0) return rows;
    std::vector<unsigned char> buffer(size);
    auto* table = reinterpret_cast<MIB_IFTABLE*>(buffer.data());
    if (GetIfTable(table, &size, TRUE) != NO_ERROR) return rows;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_IFROW& entry = table->table[i];
        InterfaceRow row;
        row.type = static_cast<long>(entry.dwType);
        // The length is clamped to the array size, so a larger reported length cannot read past
        // bPhysAddr.
        DWORD length = entry.dwPhysAddrLen <= MAXLEN_PHYSADDR ? entry.dwPhysAddrLen : MAXLEN_PHYSADDR;
        row.address.assign(entry.bPhysAddr, entry.bPhysAddr + length);
        rows.push_back(row);
    }
    return rows;
}

std::wstring GetMacAddress() {
    std::wstring address = FirstMachineAddress(ReadSnmpInterfaceRows());
    if (address == kNoMacAddress) address = FirstMachineAddress(ReadIpHelperInterfaceRows());
    return address;
}
