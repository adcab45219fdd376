#pragma once

#include <QString>

// The single-instance lock as the operating system keeps it: a lock on an open file (flock on
// POSIX, LockFileEx on Windows), which the system lets go of when its process ends, however
// it ends. Nothing in the file decides who holds it, so a process that was killed and a
// later one with its process ID (Windows and wine hand the same IDs out again soon, a
// restarted kiosk often gets its own old one) are never taken for a live holder, and a lock
// is never taken from a live one. The file says which process holds it, in QLockFile's own
// layout (process ID, program, host, a line each), for those that only look
// (`price-checker-admin status`); once that process has ended it reads as a stale QLockFile.
class OsLock
{
public:
    enum class Result {
        taken,
        heldByAnother, // a live process holds it
        failed, // the file cannot be opened or locked; see error()
    };

    explicit OsLock(QString path);
    ~OsLock();
    OsLock(const OsLock &) = delete;
    OsLock &operator=(const OsLock &) = delete;

    Result tryLock();
    QString error() const { return m_error; }
    QString path() const { return m_path; }

    // The file's text while it is held.
    static QByteArray ownerText();

private:
    QString m_path;
    QString m_error;
    qintptr m_handle = -1;
};
