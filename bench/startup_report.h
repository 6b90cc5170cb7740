#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace varn::bench {

// Prints the wall-clock time in nanoseconds (the driver subtracts its own time of starting the
// process) and ends the program.
inline void reportShownAndQuit() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

}  // namespace varn::bench
