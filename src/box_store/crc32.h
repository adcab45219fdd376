#pragma once

#include <cstddef>
#include <cstdint>

namespace box
{

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320, all-ones start and final XOR).
// Pass the previous result as `crc` to continue over a further piece of data.
std::uint32_t crc32(const void *data, std::size_t size, std::uint32_t crc = 0);

} // namespace box
