#pragma once

#include "box_store/value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace box
{

// Messages of the decoding failures that make an open fail.
inline constexpr const char *notEnoughBytes = "Not enough bytes available.";
inline constexpr const char *unsupportedKeyType = "Unsupported key type. Frame might be corrupted.";
inline constexpr const char *invalidUtf8 = "Invalid UTF-8 text in entry.";
inline constexpr const char *integerOutOfRange = "Stored integer is not a number or out of range.";
inline constexpr const char *nestedTooDeeply = "Value nested too deeply.";

// Smallest entry: length field and check value.
inline constexpr std::uint32_t minEntryLength = 8;

// Appends one complete entry to `out`: length, key, the value (none for a deletion) and the
// check value. Throws Error for what the format cannot hold (a key over 255 bytes, text that
// is not UTF-8), leaving `out` as it was.
void encodeEntry(std::string &out, const Key &key, const Value *value);

// One entry as the reader found it.
struct EntryRead {
    Key key;
    std::optional<Value> value; // none: a deletion
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// Reads entries from the start of `data` and hands each to `onEntry`, in file order. Returns
// the offset where reading stopped: data.size() when every entry was sound, else the offset of
// the first entry that failed its framing test (length or check value). A correctly framed
// entry that cannot be decoded throws DecodeError.
std::uint64_t readEntries(std::string_view data, const std::function<void(EntryRead &&)> &onEntry);

bool isValidUtf8(std::string_view text);

} // namespace box
