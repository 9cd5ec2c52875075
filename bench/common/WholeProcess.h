#pragma once

#include "BenchFigures.h"

#include <QElapsedTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace kiv::bench {

// The argument that makes a start-up benchmark quit as soon as its first frame is shown.
inline constexpr const char* toFirstFrameArgument = "--to-first-frame";

inline bool runsToFirstFrameOnly(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], toFirstFrameArgument) == 0;
}

// The whole of a run: from starting the process to its exit after the first frame, loading,
// tearing down and the exit of the program included.
struct WholeProcessFigure {
    double wallMs = -1;
    double processorMs = -1;
    bool cleanExit = false;
};

// Runs this program again in a process of its own, with toFirstFrameArgument, and times it.
inline WholeProcessFigure runToFirstFrameAndQuit(const char* program) {
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(toFirstFrameArgument),
                         nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return {};
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {double(timer.nsecsElapsed()) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime),
            WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The first frame's painting: from the first paint event to the frame flushed.
struct PaintFigure {
    double processorMs = 0;
    long pagesFirstTouched = 0;
    long pagesBefore = 0; // from the process's start to the first paint event
};

// Taken at the first paint event; figure() once the frame is flushed.
class PaintMeter {
public:
    PaintMeter()
        : m_processorMs(processorMillisUsed())
        , m_pages(pagesFirstTouched()) {}
    PaintFigure figure() const {
        return {processorMillisUsed() - m_processorMs, pagesFirstTouched() - m_pages, m_pages};
    }

private:
    double m_processorMs;
    long m_pages;
};

// The start-up figures both start-up benchmarks print, each line after prefix.
inline void printStartupFigures(const char* prefix, double firstFrameMs, double paintStartMs,
                                const PaintFigure& paint, const WholeProcessFigure& whole,
                                double firstFrameCpuMs, double peakMiB) {
    std::printf("%sfirst frame: %.1f ms after process start (painted from %.1f ms)\n", prefix,
                firstFrameMs, paintStartMs);
    std::printf("%s  its painting: processor %.1f ms, %ld pages first touched (%ld before it)\n",
                prefix, paint.processorMs, paint.pagesFirstTouched, paint.pagesBefore);
    if (whole.cleanExit)
        std::printf("%swhole process to the first frame and a clean quit: %.1f ms (processor "
                    "%.1f ms)\n",
                    prefix, whole.wallMs, whole.processorMs);
    else
        std::printf("%swhole process to the first frame and a clean quit: failed\n", prefix);
    std::printf("%sprocessor time to the first frame: %.1f ms\n", prefix, firstFrameCpuMs);
    std::printf("%speak memory: %.1f MiB\n", prefix, peakMiB);
}

} // namespace kiv::bench
