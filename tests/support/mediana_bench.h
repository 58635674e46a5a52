#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The median wall time in milliseconds of `veces` runs of f.
template <class F>
double MedianaMs(int veces, F f)
{
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
