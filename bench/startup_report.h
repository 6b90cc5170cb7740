#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace varn::bench {

// Prints the wall-clock time in nanoseconds (the driver subtracts its own time of starting the
// process) and ends the program.
inline void reportShownAndQuit() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

}  // namespace varn::bench
