#include "single_instance/os_lock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

OsLock::OsLock(QString path)
    : m_path(std::move(path))
{
}

OsLock::~OsLock()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

QByteArray OsLock::ownerText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
        + '\n';
}

OsLock::Result OsLock::tryLock()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::heldByAnother;
        m_error = QString::fromLocal8Bit(std::strerror(error));
        return Result::failed;
    }
    m_handle = fd;
    const QByteArray owner = ownerText();
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, owner.constData(), owner.size(), 0);
    }
    return Result::taken;
}
