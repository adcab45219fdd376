#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

// The folder the platform keeps a user's application data under, as the test's environment
// names it: the per-test XDG_DATA_HOME on Linux, the roaming APPDATA folder on Windows.
inline QString userDataHome()
{
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
    return qEnvironmentVariable("XDG_DATA_HOME");
#endif
}
