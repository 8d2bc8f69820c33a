#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace corvela::bench {

// Runs `work` `runs` times and prints the median and the best time: the median is the figure to
// quote, the best shows how much of it was the machine's noise.
inline void measure(const char* label, int runs, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %8.2f ms   best %8.2f ms\n", label, ms[ms.size() / 2], ms.front());
}

} // namespace corvela::bench
