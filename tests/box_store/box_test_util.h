#pragma once

#include "box_store/box_file.h"
#include "box_store/codec.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>
#include <string>

// Shared by the store's tests: entry bytes, whole files, and a synchronous open.
namespace boxtest
{

inline std::string entry(const box::Key &key, const box::Value &value)
{
    std::string out;
    box::encodeEntry(out, key, &value);
    return out;
}

inline std::string deletion(const box::Key &key)
{
    std::string out;
    box::encodeEntry(out, key, nullptr);
    return out;
}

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

// Opens, collects the live values and closes again.
inline std::map<box::Key, box::Value> openValues(const std::string &dir, const std::string &name)
{
    std::map<box::Key, box::Value> values;
    box::BoxFile::open(box::defaultFileLayer(), dir, name, values);
    return values;
}

} // namespace boxtest
