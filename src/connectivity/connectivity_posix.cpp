#include "connectivity/link_kinds.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace Connectivity
{
namespace
{
namespace fs = std::filesystem;

// Values of the kernel's interface "type" (ARPHRD_*) and "flags" (IFF_*).
constexpr long long arphrdEther = 1;
constexpr long long arphrdPpp = 512;
constexpr long long arphrdRawIp = 519;
constexpr long long arphrdTunnel = 768;
constexpr long long arphrdTunnel6 = 769;
constexpr long long arphrdLoopback = 772;
constexpr long long arphrdSit = 776;
constexpr long long arphrdIpGre = 778;
constexpr long long arphrdIp6Gre = 823;
constexpr long long arphrdNone = 65534;
constexpr long long iffUp = 0x1;
constexpr long long iffLoopback = 0x8;

// Drivers of cellular modems and phone tethering that present an Ethernet-like interface.
constexpr std::array<std::string_view, 8> mobileDrivers = {
    "qmi_wwan",
    "cdc_mbim",
    "huawei_cdc_ncm",
    "sierra_net",
    "GobiNet",
    "mhi_net",
    "hso",
    "ipheth",
};

// Attribute files of sysfs are a few bytes; more is not an attribute.
constexpr std::size_t maxAttributeSize = 4096;

std::string trimmed(std::string s)
{
    const auto isSpace = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && isSpace(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && isSpace(s[start]))
        ++start;
    return s.substr(start);
}

class Interface
{
public:
    explicit Interface(fs::path dir)
        : m_dir(std::move(dir))
    {
        readUevent();
    }

    std::string text(const std::string &name) const
    {
        std::ifstream file(m_dir / name, std::ios::binary);
        if (!file)
            return {};
        std::string content(maxAttributeSize, '\0');
        file.read(content.data(), std::streamsize(content.size()));
        content.resize(std::size_t(file.gcount()));
        return trimmed(std::move(content));
    }

    // sysfs writes numbers in decimal, flags in hex with a 0x prefix; base 0 takes both.
    long long number(const std::string &name, long long fallback) const
    {
        const std::string value = text(name);
        if (value.empty())
            return fallback;
        char *end = nullptr;
        const long long parsed = std::strtoll(value.c_str(), &end, 0);
        return end == value.c_str() + value.size() ? parsed : fallback;
    }

    bool has(const std::string &name) const
    {
        std::error_code error;
        const auto status = fs::symlink_status(m_dir / name, error);
        return !error && fs::exists(status);
    }

    std::string linkName(const std::string &name) const
    {
        std::error_code error;
        const auto target = fs::read_symlink(m_dir / name, error);
        return error ? std::string() : target.filename().string();
    }

    const std::string &devType() const { return m_devType; }

private:
    void readUevent()
    {
        const std::string uevent = text("uevent");
        std::size_t start = 0;
        while (start < uevent.size()) {
            std::size_t end = uevent.find('\n', start);
            if (end == std::string::npos)
                end = uevent.size();
            const std::string_view line(uevent.data() + start, end - start);
            if (line.starts_with("DEVTYPE="))
                m_devType = trimmed(std::string(line.substr(8)));
            start = end + 1;
        }
    }

    fs::path m_dir;
    std::string m_devType;
};

// "unknown" is what links without carrier reporting (tun, ppp, wireguard) show while they
// work, so then the carrier decides; "dormant" (waiting for authentication) is not up.
bool isUp(const Interface &link)
{
    if (!(link.number("flags", 0) & iffUp))
        return false;
    const std::string state = link.text("operstate");
    if (state == "up")
        return true;
    return state == "unknown" && link.text("carrier") == "1";
}

bool isLoopback(const Interface &link)
{
    return link.number("type", -1) == arphrdLoopback || (link.number("flags", 0) & iffLoopback);
}

LinkKind kindOf(const Interface &link)
{
    const long long type = link.number("type", -1);
    const std::string &devType = link.devType();

    if (link.has("wireless") || link.has("phy80211") || devType == "wlan")
        return LinkKind::wifi;
    if (devType == "bluetooth")
        return LinkKind::bluetooth;
    const std::string driver = link.linkName("device/driver");
    if (devType == "wwan" || type == arphrdRawIp
        || std::find(mobileDrivers.begin(), mobileDrivers.end(), driver) != mobileDrivers.end())
        return LinkKind::mobile;
    // tun and tap both carry tun_flags; tap shows as Ethernet by type alone.
    if (link.has("tun_flags") || devType == "wireguard")
        return LinkKind::vpn;
    switch (type) {
    case arphrdNone:
    case arphrdPpp:
    case arphrdTunnel:
    case arphrdTunnel6:
    case arphrdSit:
    case arphrdIpGre:
    case arphrdIp6Gre:
        return LinkKind::vpn;
    default:
        break;
    }
    if (type != arphrdEther)
        return LinkKind::other;
    if (link.has("device"))
        return LinkKind::ethernet;
    // A virtual Ethernet interface is an uplink only when it leads to another interface and
    // is not itself a port of a bridge or bond: a container's veth or macvlan, or a VLAN.
    // Bridges, bonds, dummies and the host side of container links are not.
    const bool leadsElsewhere = link.number("iflink", 0) != link.number("ifindex", 0);
    const bool plainOrVlan = devType.empty() || devType == "vlan";
    if (leadsElsewhere && plainOrVlan && !link.has("master"))
        return LinkKind::ethernet;
    return LinkKind::other;
}
} // namespace

std::vector<LinkKind> sysfsLinks(const std::string &netClassDir)
{
    std::vector<LinkKind> kinds;
    std::error_code error;
    std::vector<fs::path> dirs;
    for (fs::directory_iterator it(netClassDir, error), end; !error && it != end;
         it.increment(error)) {
        // Entries of /sys/class/net are links to the devices' folders.
        if (it->is_directory(error))
            dirs.push_back(it->path());
    }
    std::sort(dirs.begin(), dirs.end());
    for (const fs::path &dir : dirs) {
        const Interface link(dir);
        if (isUp(link) && !isLoopback(link))
            kinds.push_back(kindOf(link));
    }
    return kinds;
}

std::vector<LinkKind> systemLinks()
{
    return sysfsLinks("/sys/class/net");
}
} // namespace Connectivity
