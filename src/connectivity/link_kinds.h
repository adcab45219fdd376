#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The operating system's side of the connectivity query, without Qt: each platform half
// answers plain kinds, and connectivity.cpp turns them into the application's list.
namespace Connectivity
{

// The same kinds, in the same order, as ConnectivityKind.
enum class LinkKind { wifi, mobile, ethernet, bluetooth, vpn, other, none };

// The kind of every link that is up, one entry per link, loopback left out; blocking. Throws
// std::runtime_error when the operating system cannot be asked.
std::vector<LinkKind> systemLinks();

#ifndef _WIN32
// Reads the kernel's view of the network interfaces from a folder laid out like
// /sys/class/net (one entry per interface). Tests point it at a folder of their own.
std::vector<LinkKind> sysfsLinks(const std::string &netClassDir);
#endif

// What Windows tells about one adapter that is up, as plain numbers so that the decision can
// be tested anywhere: its interface type (IF_TYPE_*), tunnel type (TUNNEL_TYPE_*), and from
// its interface row, when that could be read, the physical medium (NDIS_PHYSICAL_MEDIUM) and
// whether a piece of hardware stands behind it.
struct WindowsAdapter {
    std::uint32_t ifType = 0;
    std::uint32_t tunnelType = 0;
    std::optional<std::uint32_t> physicalMedium;
    std::optional<bool> hardware;
};

// The values of the Windows SDK that the decision uses; connectivity_win.cpp checks them
// against the SDK's own headers.
namespace win
{
inline constexpr std::uint32_t ifTypeEthernetCsmacd = 6;
inline constexpr std::uint32_t ifTypePpp = 23;
inline constexpr std::uint32_t ifTypeSoftwareLoopback = 24;
inline constexpr std::uint32_t ifTypePropVirtual = 53;
inline constexpr std::uint32_t ifTypeIeee80211 = 71;
inline constexpr std::uint32_t ifTypeTunnel = 131;
inline constexpr std::uint32_t ifTypeWwanPp = 243;
inline constexpr std::uint32_t ifTypeWwanPp2 = 244;
inline constexpr std::uint32_t tunnelTypeNone = 0;
inline constexpr std::uint32_t mediumUnspecified = 0;
inline constexpr std::uint32_t mediumWirelessLan = 1;
inline constexpr std::uint32_t mediumWirelessWan = 8;
inline constexpr std::uint32_t mediumNative802_11 = 9;
inline constexpr std::uint32_t mediumBluetooth = 10;
} // namespace win

// The kind of link a Windows adapter gives. The interface type alone is not enough: Wi-Fi and
// Bluetooth PAN adapters both report an Ethernet interface type, and VPN and virtual-machine
// host adapters report Ethernet without hardware behind it.
LinkKind windowsLinkKind(const WindowsAdapter &adapter);

} // namespace Connectivity
