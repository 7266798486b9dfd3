#include "data/decimal_sum.h"

#include "data/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t kBillion = 1000000000;
constexpr std::int64_t kLowBase = 1000000000000000000; // 1e18: the low word's base
constexpr int kLowDigits = 18;
// The high word stays within ±9e18, so adding a figure's high part (below 1e18) and a
// carry can never leave an int64_t.
constexpr std::int64_t kHighLimit = 9 * kLowBase;
// Below this a figure times 1e9 lands within a fifth of a unit of its billionths.
constexpr double kFastLimit = 1048576.0; // 2^20

// A figure's magnitude as the decimal it stands for, split like the total.
struct Parts {
    std::int64_t high = 0;
    std::int64_t low = 0;
    std::int64_t nanos = 0;
};

// False when the whole part has more digits than the two words hold.
bool split(double magnitude, Parts* out)
{
    if (magnitude < kFastLimit) {
        const auto n = static_cast<std::int64_t>(std::llround(magnitude * 1e9));
        out->low = n / kBillion;
        out->nanos = n % kBillion;
        return true;
    }
    // The shortest decimal that reads back as the value is the figure it stands for.
    char buf[kShortestRoom];
    const char* const end = shortestDecimal(magnitude, buf, buf + sizeof buf);
    if (!end)
        return false;
    const char* const point = std::find(static_cast<const char*>(buf), end, '.');
    const long wholeDigits = long(point - buf);
    if (wholeDigits > 2 * kLowDigits)
        return false;
    const char* const lowStart = wholeDigits > kLowDigits ? point - kLowDigits : buf;
    const char* p = buf;
    for (; p < lowStart; ++p)
        out->high = out->high * 10 + (*p - '0');
    for (; p < point; ++p)
        out->low = out->low * 10 + (*p - '0');
    int places = 0;
    if (p < end)
        ++p;
    for (; p < end && places < 9; ++p, ++places)
        out->nanos = out->nanos * 10 + (*p - '0');
    const bool up = p < end && *p >= '5';
    for (; places < 9; ++places)
        out->nanos *= 10;
    if (up && ++out->nanos == kBillion) {
        out->nanos = 0;
        if (++out->low == kLowBase) {
            out->low = 0;
            ++out->high;
        }
    }
    return true;
}

// Writes n as exactly `width` digits (leading zeros) ending at `end`; returns the start.
char* writeDigits(std::int64_t n, int width, char* end)
{
    for (int i = 0; i < width; ++i) {
        *--end = char('0' + n % 10);
        n /= 10;
    }
    return end;
}

} // namespace

void DecimalSum::add(double value)
{
    if (!std::isfinite(value) || value == 0)
        return;
    Parts f;
    if (!split(std::fabs(value), &f)) {
        addBeyond(value);
        return;
    }
    if (value < 0) {
        // The borrows below take at most one more from the high word.
        if (m_high < -kHighLimit + f.high + 1) {
            addBeyond(value);
            return;
        }
        m_high -= f.high;
        m_low -= f.low;
        m_nanos -= f.nanos;
    } else {
        if (m_high > kHighLimit - f.high - 1) {
            addBeyond(value);
            return;
        }
        m_high += f.high;
        m_low += f.low;
        m_nanos += f.nanos;
    }
    if (m_nanos < 0) {
        m_nanos += kBillion;
        --m_low;
    } else if (m_nanos >= kBillion) {
        m_nanos -= kBillion;
        ++m_low;
    }
    if (m_low < 0) {
        m_low += kLowBase;
        --m_high;
    } else if (m_low >= kLowBase) {
        m_low -= kLowBase;
        ++m_high;
    }
}

void DecimalSum::addBeyond(double value)
{
    const double t = m_beyond + value;
    if (!std::isfinite(t)) {
        // Past what a double holds: the infinity of the right sign, not a wrapped figure.
        m_beyond = t;
        m_beyondError = 0;
        return;
    }
    if (std::fabs(m_beyond) >= std::fabs(value))
        m_beyondError += (m_beyond - t) + value;
    else
        m_beyondError += (value - t) + m_beyond;
    m_beyond = t;
}

double DecimalSum::value() const
{
    // The exact part is written as sign, whole part and nine decimals, and read back: one
    // rounding. The total is negative exactly when the high word is, as the low word and
    // the billionths are never negative.
    const bool negative = m_high < 0;
    std::int64_t high = m_high;
    std::int64_t low = m_low;
    std::int64_t nanos = m_nanos;
    if (negative) {
        high = -high;
        low = -low;
        nanos = -nanos;
        if (nanos < 0) {
            nanos += kBillion;
            --low;
        }
        if (low < 0) {
            low += kLowBase;
            --high;
        }
    }
    char buf[64];
    char* const end = buf + sizeof buf;
    char* p = writeDigits(nanos, 9, end);
    *--p = '.';
    p = writeDigits(low, kLowDigits, p);
    for (; high > 0; high /= 10)
        *--p = char('0' + high % 10);
    double v = 0;
    std::from_chars(p, end, v);
    const double exact = negative ? -v : v;
    if (m_beyond == 0 && m_beyondError == 0)
        return exact;
    if (!std::isfinite(m_beyond))
        return m_beyond;
    return exact + (m_beyond + m_beyondError);
}
