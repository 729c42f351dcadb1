// The process's CPU time for benches: a shared machine disturbs it less than the wall clock.
#pragma once

#include <ctime>

// This process's CPU time in seconds (every thread, user and system); a descheduled process is not charged.
inline double CpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// CPU seconds since a time CpuNow gave.
inline double Seconds(double from) {
    return CpuNow() - from;
}
