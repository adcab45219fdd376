// How a Windows adapter becomes a kind of link. Wine shows no Wi-Fi, mobile or VPN adapters,
// so the decision is checked over the numbers Windows reports.
#include "check.h"
#include "connectivity/link_kinds.h"

#include <vector>

using namespace Connectivity;
using namespace Connectivity::win;

namespace
{
const char *name(LinkKind kind)
{
    static const char *names[]
        = { "wifi", "mobile", "ethernet", "bluetooth", "vpn", "other", "none" };
    return names[int(kind)];
}
} // namespace

TEST(windowsLinkKinds)
{
    constexpr std::uint32_t ifTypeAtm = 37;
    constexpr std::uint32_t tunnelTypeTeredo = 14;
    constexpr std::uint32_t mediumUnspecifiedCable = 12; // NdisPhysicalMedium802_3
    const struct {
        const char *name;
        WindowsAdapter adapter;
        LinkKind expected;
    } rows[] = {
        { "wired network card",
            { ifTypeEthernetCsmacd, tunnelTypeNone, mediumUnspecifiedCable, true },
            LinkKind::ethernet },
        { "Ethernet without its interface row", { ifTypeEthernetCsmacd, tunnelTypeNone, {}, {} },
            LinkKind::ethernet },
        { "virtual Ethernet (VM host, VPN client)",
            { ifTypeEthernetCsmacd, tunnelTypeNone, mediumUnspecified, false }, LinkKind::other },
        { "Wi-Fi by interface type", { ifTypeIeee80211, tunnelTypeNone, {}, {} }, LinkKind::wifi },
        { "Wi-Fi as Ethernet, native 802.11 medium",
            { ifTypeEthernetCsmacd, tunnelTypeNone, mediumNative802_11, true }, LinkKind::wifi },
        { "Wi-Fi as Ethernet, wireless LAN medium",
            { ifTypeEthernetCsmacd, tunnelTypeNone, mediumWirelessLan, true }, LinkKind::wifi },
        { "Bluetooth PAN", { ifTypeEthernetCsmacd, tunnelTypeNone, mediumBluetooth, true },
            LinkKind::bluetooth },
        { "mobile broadband", { ifTypeWwanPp, tunnelTypeNone, {}, {} }, LinkKind::mobile },
        { "mobile broadband (CDMA)", { ifTypeWwanPp2, tunnelTypeNone, {}, {} }, LinkKind::mobile },
        { "mobile by medium", { ifTypeEthernetCsmacd, tunnelTypeNone, mediumWirelessWan, true },
            LinkKind::mobile },
        { "Teredo tunnel", { ifTypeTunnel, tunnelTypeTeredo, {}, {} }, LinkKind::vpn },
        { "tunnel type on Ethernet",
            { ifTypeEthernetCsmacd, tunnelTypeTeredo, mediumUnspecified, true }, LinkKind::vpn },
        { "dial-up or PPP VPN", { ifTypePpp, tunnelTypeNone, {}, {} }, LinkKind::vpn },
        { "proprietary virtual (TAP)", { ifTypePropVirtual, tunnelTypeNone, {}, {} },
            LinkKind::vpn },
        { "ATM", { ifTypeAtm, tunnelTypeNone, {}, true }, LinkKind::other },
    };
    for (const auto &row : rows) {
        const check::Row label(row.name);
        CHECK_EQ(std::string(name(windowsLinkKind(row.adapter))), std::string(name(row.expected)));
    }
}

// Whatever the machine has, the system's answer is a list of known kinds and never throws
// here: wine and a build machine both report at least their wired adapters or nothing.
TEST(systemLinksAnswer)
{
    const std::vector<LinkKind> links = systemLinks();
    for (const LinkKind kind : links)
        CHECK(int(kind) >= 0 && int(kind) <= int(LinkKind::none));
}
