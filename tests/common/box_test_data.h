#pragma once

#include "box_store/box_file.h"
#include "box_store/codec.h"

#include <map>
#include <string>

// Entry bytes and a synchronous open, shared by the store's portable tests.
namespace boxtest
{

inline box::Key k(const char *s)
{
    return box::Key(std::string(s));
}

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

// Opens, collects the live values and closes again.
inline std::map<box::Key, box::Value> openValues(const std::string &dir, const std::string &name)
{
    std::map<box::Key, box::Value> values;
    box::BoxFile::open(box::defaultFileLayer(), dir, name, values);
    return values;
}

} // namespace boxtest
