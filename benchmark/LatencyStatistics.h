#pragma once

// The latency benchmark's clock and its percentiles, shared by its in-process and end-to-end
// modes.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace latency
{
/** Nanoseconds on the steady clock. */
inline std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** In microseconds. */
struct Percentiles
{
    double p50 = 0.0, p99 = 0.0, p999 = 0.0, max = 0.0;
};

/** Of samples in nanoseconds; all zero for none. */
inline Percentiles percentiles (std::vector<std::int64_t> samples)
{
    if (samples.empty())
        return {};

    std::sort (samples.begin(), samples.end());
    const auto at = [&] (double q)
    {
        const auto index = (size_t) std::min ((double) samples.size() - 1, std::ceil (q * (double) samples.size()) - 1);
        return (double) samples[index] / 1000.0;
    };
    return { at (0.5), at (0.99), at (0.999), (double) samples.back() / 1000.0 };
}

inline void printHeader()
{
    std::printf ("%-58s %9s %9s %9s %9s\n", "", "p50", "p99", "p99.9", "max");
}

/** Prints the row and gives its percentiles. */
inline Percentiles printRow (const char* name, const std::vector<std::int64_t>& samples)
{
    const auto p = percentiles (samples);
    std::printf ("  %-56s %9.1f %9.1f %9.1f %9.1f\n", name, p.p50, p.p99, p.p999, p.max);
    return p;
}
} // namespace latency
