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

// The key of the entry that opens a group of entries appended with one write, so that they
// count only together. Its value, an integer, is the byte count of the entries that follow and
// belong to it. A reader that meets the marker takes the group only when every one of those
// bytes is there and framed; else the write was cut off and the file ends before the marker.
// Readers that do not know the key see one more key with an integer, and take the entries
// one by one, as before. The marker is no setting: it is never in the index, and compaction
// leaves it out.
inline constexpr const char *groupMarkerKey = "box_write_group";

// A value whose type byte this reader does not know (a newer version's): the open goes on
// without it, and the entry stays in the file as it is.
class UnknownTypeError : public DecodeError
{
public:
    using DecodeError::DecodeError;
};

// Smallest entry: length field and check value.
inline constexpr std::uint32_t minEntryLength = 8;

// Appends one complete entry to `out`: length, key, the value (none for a deletion) and the
// check value. Throws Error for what the format cannot hold (a key over 255 bytes, text that
// is not UTF-8), leaving `out` as it was.
void encodeEntry(std::string &out, const Key &key, const Value *value);

// One entry as the reader found it.
struct EntryRead {
    Key key;
    std::optional<Value> value; // none: a deletion, unless one of the two flags below is set
    // A correctly framed entry whose value holds a type this reader does not know; it is
    // skipped: the key reads as absent, the entry's bytes are kept.
    bool unknownType = false;
    // The marker of a group of entries (groupMarkerKey); the group itself follows.
    bool groupMarker = false;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// Reads entries from the start of `data` and hands each to `onEntry`, in file order. Returns
// the offset where reading stopped: data.size() when every entry was sound, else the offset of
// the first entry that failed its framing test (length or check value), or of the marker of a
// group whose entries are not all there and framed. A correctly framed entry that cannot be
// decoded throws DecodeError, except for a type this reader does not know (unknownType).
std::uint64_t readEntries(std::string_view data, const std::function<void(EntryRead &&)> &onEntry);

bool isValidUtf8(std::string_view text);

} // namespace box
