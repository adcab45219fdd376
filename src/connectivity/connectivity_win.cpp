#include "connectivity/link_kinds.h"

// iphlpapi.h needs the socket declarations of winsock2.h, which must come before windows.h.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include <stdexcept>
#include <string>
#include <vector>

// MinGW's ipifcons.h lacks the two mobile broadband types; these are the SDK's values.
#ifndef IF_TYPE_WWANPP
#define IF_TYPE_WWANPP 243
#endif
#ifndef IF_TYPE_WWANPP2
#define IF_TYPE_WWANPP2 244
#endif

namespace Connectivity
{

static_assert(win::ifTypeEthernetCsmacd == IF_TYPE_ETHERNET_CSMACD);
static_assert(win::ifTypePpp == IF_TYPE_PPP);
static_assert(win::ifTypeSoftwareLoopback == IF_TYPE_SOFTWARE_LOOPBACK);
static_assert(win::ifTypePropVirtual == IF_TYPE_PROP_VIRTUAL);
static_assert(win::ifTypeIeee80211 == IF_TYPE_IEEE80211);
static_assert(win::ifTypeTunnel == IF_TYPE_TUNNEL);
static_assert(win::ifTypeWwanPp == IF_TYPE_WWANPP);
static_assert(win::ifTypeWwanPp2 == IF_TYPE_WWANPP2);
static_assert(win::tunnelTypeNone == TUNNEL_TYPE_NONE);
static_assert(win::mediumUnspecified == NdisPhysicalMediumUnspecified);
static_assert(win::mediumWirelessLan == NdisPhysicalMediumWirelessLan);
static_assert(win::mediumWirelessWan == NdisPhysicalMediumWirelessWan);
static_assert(win::mediumNative802_11 == NdisPhysicalMediumNative802_11);
static_assert(win::mediumBluetooth == NdisPhysicalMediumBluetooth);

std::vector<LinkKind> systemLinks()
{
    constexpr ULONG flags = GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST
        | GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_FRIENDLY_NAME;

    // The list can grow between the size query and the read; a few attempts settle it.
    std::vector<unsigned char> buffer;
    ULONG size = 16 * 1024;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
            reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (result == ERROR_NO_DATA)
        return {};
    if (result != NO_ERROR)
        throw std::runtime_error(
            "GetAdaptersAddresses failed with error " + std::to_string(result));

    std::vector<LinkKind> kinds;
    for (auto *adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        WindowsAdapter facts;
        facts.ifType = adapter->IfType;
        facts.tunnelType = adapter->TunnelType;
        MIB_IF_ROW2 row {};
        row.InterfaceLuid = adapter->Luid;
        if (GetIfEntry2(&row) == NO_ERROR) {
            facts.physicalMedium = std::uint32_t(row.PhysicalMediumType);
            facts.hardware = bool(row.InterfaceAndOperStatusFlags.HardwareInterface);
        }
        kinds.push_back(windowsLinkKind(facts));
    }
    return kinds;
}

} // namespace Connectivity
