#include "data/decimal_sum.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t kBillion = 1000000000;
// Below this a figure times 1e9 lands within a fifth of a unit of its billionths.
constexpr double kFastLimit = 1048576.0; // 2^20

} // namespace

void DecimalSum::add(double value)
{
    if (!std::isfinite(value) || value == 0)
        return;
    std::int64_t units = 0;
    std::int64_t nanos = 0;
    if (std::fabs(value) < kFastLimit) {
        const auto n = static_cast<std::int64_t>(std::llround(std::fabs(value) * 1e9));
        units = n / kBillion;
        nanos = n % kBillion;
    } else {
        // The shortest decimal that reads back as the value is the figure it stands for.
        char buf[400];
        const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
        if (res.ec != std::errc())
            return;
        const char* p = buf;
        for (; p < res.ptr && *p != '.'; ++p)
            units = units * 10 + (*p - '0');
        int places = 0;
        if (p < res.ptr)
            ++p;
        for (; p < res.ptr && places < 9; ++p, ++places)
            nanos = nanos * 10 + (*p - '0');
        const bool up = p < res.ptr && *p >= '5';
        for (; places < 9; ++places)
            nanos *= 10;
        if (up && ++nanos == kBillion) {
            nanos = 0;
            ++units;
        }
    }
    if (value < 0) {
        m_units -= units;
        m_nanos -= nanos;
    } else {
        m_units += units;
        m_nanos += nanos;
    }
    if (m_nanos < 0) {
        m_nanos += kBillion;
        --m_units;
    } else if (m_nanos >= kBillion) {
        m_nanos -= kBillion;
        ++m_units;
    }
}

double DecimalSum::value() const
{
    // Written as sign, whole part and nine decimals, and read back: one rounding.
    const bool negative = m_units < 0;
    std::int64_t units = m_units;
    std::int64_t nanos = m_nanos;
    if (negative && nanos > 0) {
        ++units;
        nanos = kBillion - nanos;
    }
    char buf[48];
    char* const end = buf + sizeof buf;
    char* p = end;
    for (int i = 0; i < 9; ++i) {
        *--p = char('0' + nanos % 10);
        nanos /= 10;
    }
    *--p = '.';
    std::uint64_t whole = negative ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    double v = 0;
    std::from_chars(p, end, v);
    return negative ? -v : v;
}
