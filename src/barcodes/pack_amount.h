#pragma once

#include <cstdint>

namespace barcodes
{

// What a label for weighed or packed goods says about its own pack: the weight, in
// kilograms, or the price to pay, in the money of the prices. Kept as printed, a whole number
// and the count of its decimals (512 and 3 for 0.512 kg), so that nothing is rounded here.
struct PackAmount {
    enum class Kind { weight, price };
    Kind kind = Kind::weight;
    std::int64_t units = 0;
    int decimals = 0;

    double value() const
    {
        double v = double(units);
        for (int i = 0; i < decimals; ++i)
            v /= 10;
        return v;
    }
    bool operator==(const PackAmount &) const = default;
};

} // namespace barcodes
