#pragma once

#include "box_test_data.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

// Shared by the store's QTest tests: the entry bytes and synchronous open of the portable
// tests, and whole files through Qt.
namespace boxtest
{

inline std::string readFile(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

inline bool writeFile(const std::string &path, const std::string &bytes)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

inline bool exists(const std::string &path)
{
    return QFile::exists(QString::fromStdString(path));
}

} // namespace boxtest
