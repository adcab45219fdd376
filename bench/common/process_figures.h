#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <dirent.h>
#include <string>

// Figures of this process that show a leak, read from /proc.
namespace bench
{

// A size field of /proc/self/status ("VmRSS", "RssAnon", ...) in KiB, -1 when it cannot be read.
inline long procStatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Anonymous resident memory in KiB (heap, stacks, the JS heap), -1 when it cannot be read.
// Unlike the proportional or unique set size it does not move when another process maps or
// unmaps the same libraries.
inline long rssAnonKiB()
{
    return procStatusKiB("RssAnon");
}

// Entries of a /proc folder such as /proc/self/fd or /proc/self/task, without "." and "..",
// and without the descriptor that reads the folder; -1 when it cannot be read.
inline int procEntries(const char *path)
{
    DIR *dir = ::opendir(path);
    if (!dir)
        return -1;
    int count = 0;
    const std::string own = std::to_string(::dirfd(dir));
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != own)
            ++count;
    }
    ::closedir(dir);
    return count;
}

} // namespace bench
