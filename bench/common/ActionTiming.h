#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace kiv::bench {

// CPU time of this thread: on a busy machine it shows the work apart from the waiting.
inline double threadCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

struct ActionFigure {
    double wallMs;
    double cpuMs;
};

// Medians of the wall-clock and the CPU time of action.
inline ActionFigure medianActionMs(const std::function<void()>& action, int runs = 9) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMillis();
        action();
        cpu.push_back(threadCpuMillis() - cpuStart);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

} // namespace kiv::bench
