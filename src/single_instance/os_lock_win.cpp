#include "single_instance/os_lock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <windows.h>

OsLock::OsLock(QString path)
    : m_path(std::move(path))
{
}

namespace
{

// A byte far past the end is locked, not the text: others may still read who holds it.
constexpr DWORD lockOffsetHigh = 0x40000000;

} // namespace

OsLock::~OsLock()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

QByteArray OsLock::ownerText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
        + '\n';
}

OsLock::Result OsLock::tryLock()
{
    const std::wstring name = QDir::toNativeSeparators(m_path).toStdWString();
    // Others open it too, to try their own lock.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // An older version's lock, open without sharing while it runs.
        if (error == ERROR_SHARING_VIOLATION)
            return Result::heldByAnother;
        m_error = QStringLiteral("CreateFile error %1").arg(error);
        return Result::failed;
    }
    OVERLAPPED at = {};
    at.OffsetHigh = lockOffsetHigh;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return Result::heldByAnother;
        m_error = QStringLiteral("LockFileEx error %1").arg(error);
        return Result::failed;
    }
    m_handle = reinterpret_cast<qintptr>(file);
    const QByteArray owner = ownerText();
    DWORD written = 0;
    SetEndOfFile(file);
    WriteFile(file, owner.constData(), DWORD(owner.size()), &written, nullptr);
    return Result::taken;
}
