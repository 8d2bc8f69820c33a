#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace corvela::correction {

// Runs work(i) for every i in [0, n) on two cores: the second half on a thread of its own while the
// calling thread does the first. Only the calling thread reports, through step(done) after each of
// its items (done counts both halves, estimated); step answers false to stop both halves. work(i)
// must touch nothing another index touches. Gives false when stopped.
template <typename Work>
bool inTwoHalves(int n, const Work& work, const std::function<bool(int done)>& step = {})
{
    const int half = n / 2;
    std::atomic<bool> stop{false};
    std::thread second([&] {
        for (int i = half; i < n && !stop.load(std::memory_order_relaxed); ++i)
            work(i);
    });
    bool going = true;
    for (int i = 0; i < half && going; ++i) {
        work(i);
        if (step && !step(2 * (i + 1)))
            going = false;
    }
    stop.store(!going);
    second.join();
    if (going && step)
        going = step(n);
    return going;
}

} // namespace corvela::correction
