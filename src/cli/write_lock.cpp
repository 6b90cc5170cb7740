/*
 * Decides whether a command may write to a file: it takes the lock, settles a write that was cut
 * short, and only then hands the lock out. Refusals return nothing after a message on io.err.
 * Force overrides only a lock that could not be taken, not a failed settling.
 */
#include "cli/write_lock.h"

#include <ostream>

#include "cli/file_args.h"
#include "unitfile/file_access.h"
#include "unitfile/interrupted_write.h"
#include "unitfile/path_text.h"

namespace varn::cli {

std::optional<FileLock> lockForWriting(std::string_view name, bool force, std::string_view command,
                                       Io& io) {
    // An empty lock, unlike nullopt, tells the caller to go on.
    if (isStdio(name) || !somethingExists(pathFromText(name))) return FileLock();
    FileLock lock = FileLock::take(pathFromText(name));
    if (lock.held()) {
        // A write of this file that ended midway is put right before anything is read.
        auto settled = settleInterruptedWrite(pathFromText(name));
        if (!settled) {
            io.err << "varn-unit " << command << ": " << settled.error().message
                   << "\n何も書き込みませんでした。\n";
            return std::nullopt;
        }
        if (!settled.value().empty()) {
            io.err << "varn-unit " << command << ": " << settled.value() << "\n";
            lock.follow(pathFromText(name));
        }
        return lock;
    }
    if (!force) {
        io.err << "varn-unit " << command << ": " << name << ": " << lock.problem()
               << "何も書き込みませんでした。--force を付けると、それでも書き込みます"
                  "（開いているエディターがその後で書き込むと、この変更は失われます）。\n";
        return std::nullopt;
    }
    io.err << "varn-unit " << command << ": " << name << ": " << lock.problem()
           << "--force のため、それでも書き込みます。開いているエディターがその後で書き込むと、"
              "この変更は失われます。\n";
    // This lock is not held: it lets the command continue but keeps no other writer out.
    return lock;
}

}  // namespace varn::cli
