#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

// Settings files that the kiosk's user cannot change, as a restore from a backup or a support
// command run with sudo leaves them: the data file owned by root, mode 0644, in a folder the
// user owns. Root may write any file, so a test that runs as root runs the program under test
// as another user (`otherUid`), who is given the folder; a test that runs as any other user
// makes the file read-only for itself. POSIX only.
namespace unwritable_settings
{

inline constexpr uid_t otherUid = 65534;

inline bool runAsOther()
{
    return ::geteuid() == 0;
}

// Gives the folder and everything in it to the program under test, apart from `file`, which it
// may only read. False when a call fails.
inline bool prepare(const QString &folder, const QString &file)
{
    if (!runAsOther())
        return ::chmod(QFile::encodeName(file).constData(), 0444) == 0;
    bool ok = ::chown(QFile::encodeName(folder).constData(), otherUid, otherUid) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::chown(QFile::encodeName(it.next()).constData(), otherUid, otherUid) == 0 && ok;
    return ok && ::chown(QFile::encodeName(file).constData(), 0, 0) == 0
        && ::chmod(QFile::encodeName(file).constData(), 0644) == 0;
}

// The command line that runs `program` with `arguments` as the program under test.
inline QStringList command(const QString &program, const QStringList &arguments)
{
    if (!runAsOther())
        return QStringList { program } + arguments;
    const QString id = QString::number(otherUid);
    return QStringList { QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=") + id,
        QStringLiteral("--regid=") + id, QStringLiteral("--clear-groups"), QStringLiteral("--"),
        program }
    + arguments;
}

// Makes this process the program under test until it is destroyed (root only changes its
// effective ids; every thread follows).
class AsOther
{
public:
    AsOther()
    {
        if (runAsOther())
            m_ok = ::setegid(otherUid) == 0 && ::seteuid(otherUid) == 0;
    }
    ~AsOther()
    {
        if (runAsOther()) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
};

} // namespace unwritable_settings
