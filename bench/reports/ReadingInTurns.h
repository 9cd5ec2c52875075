#pragma once

#include "../common/ActionTiming.h"

#include "features/reports/data/ReportAnswerReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace kiv::bench {

// A report answer read as the load reads it, a slice of lines in each turn of the event loop:
// the longest turn of each of runs readings (what holds the UI thread longest, the turn that
// parses included) and each reading's whole work.
struct TurnFigures {
    ActionSpread longestTurn;
    ActionSpread whole;
    int turns = 0; // of the last reading
};

template <class Line> TurnFigures readingInTurnsMs(const QByteArray& answer, int runs = 15) {
    std::vector<double> longestWall;
    std::vector<double> longestCpu;
    std::vector<double> wholeWall;
    std::vector<double> wholeCpu;
    TurnFigures figures;
    for (int run = 0; run < runs; ++run) {
        double turnWall = 0;
        double turnCpu = 0;
        double sumWall = 0;
        double sumCpu = 0;
        int turns = 0;
        const auto timed = [&](const auto& step) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadCpuMillis();
            step();
            const double cpu = threadCpuMillis() - cpuStart;
            const double wall = double(timer.nsecsElapsed()) / 1e6;
            turnWall = std::max(turnWall, wall);
            turnCpu = std::max(turnCpu, cpu);
            sumWall += wall;
            sumCpu += cpu;
            ++turns;
        };
        std::optional<QCoro::Task<std::optional<QList<Line>>>> reading;
        timed([&] { reading.emplace(readReportTextInTurns<Line>(answer)); });
        while (!reading->isReady())
            timed([] { QCoreApplication::processEvents(); });
        longestWall.push_back(turnWall);
        longestCpu.push_back(turnCpu);
        wholeWall.push_back(sumWall);
        wholeCpu.push_back(sumCpu);
        figures.turns = turns;
    }
    figures.longestTurn = spreadOf(std::move(longestWall), std::move(longestCpu));
    figures.whole = spreadOf(std::move(wholeWall), std::move(wholeCpu));
    return figures;
}

} // namespace kiv::bench
