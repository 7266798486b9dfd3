#pragma once

#include <cstdint>

// A running total of figures added as the decimals they stand for, to 9 places, so the
// total is the one the shown values make whatever order the rows come in: doubles summed
// one by one drift off an exact half (−374,051.095 becomes −374,051.09499…) and then
// round the wrong way.
class DecimalSum {
public:
    void add(double value);
    // The total as the double nearest to it.
    double value() const;

private:
    // Whole units and billionths, the billionths kept in [0, 1e9).
    std::int64_t m_units = 0;
    std::int64_t m_nanos = 0;
};
