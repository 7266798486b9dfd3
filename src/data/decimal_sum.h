#pragma once

#include <cstdint>

// A running total of figures added as the decimals they stand for, to 9 places, so the
// total is the one the shown values make whatever order the rows come in: doubles summed
// one by one drift off an exact half (−374,051.095 becomes −374,051.09499…) and then
// round the wrong way.
//
// The whole part is kept in two words, so a total stays exact far past anything a list
// can show: a stock value is at most 999,999,999,999 × 999,999,999,999 (about 1e24), and
// sums of a million million of those still fit. What lies beyond that (a figure of 1e36
// or more, or a total that would leave the words) is added as a double instead, so the
// total is then as near as a double sum is, never wrapped round to a wrong sign or size.
class DecimalSum {
public:
    void add(double value);
    // The total as the double nearest to it (to the exact part, plus what was beyond it).
    double value() const;

private:
    // units = m_high × 1e18 + m_low, with m_low in [0, 1e18); billionths in [0, 1e9).
    std::int64_t m_high = 0;
    std::int64_t m_low = 0;
    std::int64_t m_nanos = 0;
    // What did not fit, summed with its rounding error kept aside (Neumaier).
    double m_beyond = 0;
    double m_beyondError = 0;

    void addBeyond(double value);
};
