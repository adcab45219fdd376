#pragma once

#include "box_store/value.h"

#include <cstdint>
#include <string>
#include <utility>

// The writes of the kill loop: write n sets one of a few keys to a value that names n, so every
// value on disk tells which write put it there. Every seventh write is a larger one, which
// makes compactions copy enough to be caught in the middle.
inline std::pair<box::Key, box::Value> killLoopWrite(std::uint64_t n)
{
    if (n % 7 == 0)
        return { box::Key(std::string("big")),
            box::Value::string(std::to_string(n) + ":" + std::string(3000, 'x')) };
    return { box::Key(std::uint32_t(n % 16)), box::Value::integer(std::int64_t(n)) };
}
