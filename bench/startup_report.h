#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varn::bench {

// The process's peak resident memory so far in KiB (VmHWM), 0 where the system does not tell.
inline long peakMemoryKib() {
    long kib = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
        std::fclose(status);
    }
    return kib;
}

// Prints the wall-clock time in nanoseconds (the driver subtracts its own time of starting the
// process) and the peak memory in KiB, then ends the program.
inline void reportShownAndQuit() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%lld %ld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                peakMemoryKib());
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

}  // namespace varn::bench
