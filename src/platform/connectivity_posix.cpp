#include "platform/connectivity_posix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <system_error>

namespace Connectivity
{
namespace
{
// Values of the kernel's interface "type" (ARPHRD_*) and "flags" (IFF_*).
constexpr int arphrdEther = 1;
constexpr int arphrdPpp = 512;
constexpr int arphrdRawIp = 519;
constexpr int arphrdTunnel = 768;
constexpr int arphrdTunnel6 = 769;
constexpr int arphrdLoopback = 772;
constexpr int arphrdSit = 776;
constexpr int arphrdIpGre = 778;
constexpr int arphrdIp6Gre = 823;
constexpr int arphrdNone = 65534;
constexpr uint iffUp = 0x1;
constexpr uint iffLoopback = 0x8;

// Drivers of cellular modems and phone tethering that present an Ethernet-like interface.
const QSet<QString> mobileDrivers = {
    QStringLiteral("qmi_wwan"),
    QStringLiteral("cdc_mbim"),
    QStringLiteral("huawei_cdc_ncm"),
    QStringLiteral("sierra_net"),
    QStringLiteral("GobiNet"),
    QStringLiteral("mhi_net"),
    QStringLiteral("hso"),
    QStringLiteral("ipheth"),
};

class Interface
{
public:
    explicit Interface(QString dir)
        : m_dir(std::move(dir))
    {
        readUevent();
    }

    QString text(const QString &name) const
    {
        QFile file(m_dir + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).trimmed();
    }

    // sysfs writes numbers in decimal, flags in hex with a 0x prefix; base 0 takes both.
    qint64 number(const QString &name, qint64 fallback) const
    {
        bool ok = false;
        const qint64 value = text(name).toLongLong(&ok, 0);
        return ok ? value : fallback;
    }

    bool has(const QString &name) const
    {
        std::error_code error;
        const auto status = std::filesystem::symlink_status(path(name), error);
        return !error && std::filesystem::exists(status);
    }

    QString linkName(const QString &name) const
    {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(path(name), error);
        return error ? QString() : QString::fromStdString(target.filename().string());
    }

    QString devType() const { return m_devType; }

private:
    std::filesystem::path path(const QString &name) const
    {
        return std::filesystem::path((m_dir + u'/' + name).toStdString());
    }

    void readUevent()
    {
        const QStringList lines = text(QStringLiteral("uevent")).split(u'\n');
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("DEVTYPE=")))
                m_devType = line.mid(8).trimmed();
        }
    }

    QString m_dir;
    QString m_devType;
};

// "unknown" is what links without carrier reporting (tun, ppp, wireguard) show while they
// work, so then the carrier decides; "dormant" (waiting for authentication) is not up.
bool isUp(const Interface &link)
{
    if (!(link.number(QStringLiteral("flags"), 0) & iffUp))
        return false;
    const QString state = link.text(QStringLiteral("operstate"));
    if (state == QLatin1String("up"))
        return true;
    return state == QLatin1String("unknown") && link.text(QStringLiteral("carrier")) == u'1';
}

bool isLoopback(const Interface &link)
{
    return link.number(QStringLiteral("type"), -1) == arphrdLoopback
        || (link.number(QStringLiteral("flags"), 0) & iffLoopback);
}

ConnectivityKind kindOf(const Interface &link)
{
    const qint64 type = link.number(QStringLiteral("type"), -1);
    const QString devType = link.devType();

    if (link.has(QStringLiteral("wireless")) || link.has(QStringLiteral("phy80211"))
        || devType == QLatin1String("wlan"))
        return ConnectivityKind::wifi;
    if (devType == QLatin1String("bluetooth"))
        return ConnectivityKind::bluetooth;
    if (devType == QLatin1String("wwan") || type == arphrdRawIp
        || mobileDrivers.contains(link.linkName(QStringLiteral("device/driver"))))
        return ConnectivityKind::mobile;
    // tun and tap both carry tun_flags; tap shows as Ethernet by type alone.
    if (link.has(QStringLiteral("tun_flags")) || devType == QLatin1String("wireguard"))
        return ConnectivityKind::vpn;
    switch (type) {
    case arphrdNone:
    case arphrdPpp:
    case arphrdTunnel:
    case arphrdTunnel6:
    case arphrdSit:
    case arphrdIpGre:
    case arphrdIp6Gre:
        return ConnectivityKind::vpn;
    default:
        break;
    }
    if (type != arphrdEther)
        return ConnectivityKind::other;
    if (link.has(QStringLiteral("device")))
        return ConnectivityKind::ethernet;
    // A virtual Ethernet interface is an uplink only when it leads to another interface and
    // is not itself a port of a bridge or bond: a container's veth or macvlan, or a VLAN.
    // Bridges, bonds, dummies and the host side of container links are not.
    const bool leadsElsewhere
        = link.number(QStringLiteral("iflink"), 0) != link.number(QStringLiteral("ifindex"), 0);
    const bool plainOrVlan = devType.isEmpty() || devType == QLatin1String("vlan");
    if (leadsElsewhere && plainOrVlan && !link.has(QStringLiteral("master")))
        return ConnectivityKind::ethernet;
    return ConnectivityKind::other;
}
} // namespace

ConnectivityKinds connectivityFromSysfs(const QString &netClassDir)
{
    ConnectivityKinds kinds;
    const QStringList names = QDir(netClassDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const Interface link(netClassDir + u'/' + name);
        if (isUp(link) && !isLoopback(link))
            kinds.append(kindOf(link));
    }
    return normalized(kinds);
}

ConnectivityKinds systemConnectivity()
{
    return connectivityFromSysfs(QStringLiteral("/sys/class/net"));
}
} // namespace Connectivity
