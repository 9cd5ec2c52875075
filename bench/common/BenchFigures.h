#pragma once

#include <QFile>
#include <QString>

#include <sys/resource.h>

#include <ctime>
#include <unistd.h>

namespace kiv::bench {

// A figure in KiB from /proc/self/status ("VmHWM:", "VmRSS:"), 0 when unknown.
inline long statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const qsizetype length = qsizetype(qstrlen(field));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(length).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Peak resident memory of this process in KiB (VmHWM), 0 when unknown.
inline long peakResidentKiB() {
    return statusKiB("VmHWM:");
}

// Resident memory of this process now, in KiB (VmRSS), 0 when unknown.
inline long residentKiB() {
    return statusKiB("VmRSS:");
}

// Starts the peak over again from the memory resident now, so that the peak of one step can
// be told apart from what the set-up held; false when the kernel does not allow it.
inline bool resetPeakResident() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Processor time (user and system) this process has used so far, in milliseconds.
inline double processorMillisUsed() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Pages this process has touched for the first time so far: on a virtual machine each costs
// tens of microseconds, more than most of the work on it.
inline long pagesFirstTouched() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Milliseconds since this process started, from the kernel's record of its start.
inline double millisSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

} // namespace kiv::bench
