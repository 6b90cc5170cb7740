/*
 * Appends bytes to an existing file or sets its length, and reports success only after fsync has
 * succeeded. Both operations open without O_CREAT, so a missing file is an error, and both turn a
 * failing errno into an Error through appendError.
 */
#include "unitfile/file_append.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "unitfile/file_access.h"
#include "unitfile/file_access_detail.h"

namespace varn {
namespace {

Error appendError(const std::filesystem::path& path, int err) {
    // With O_NOFOLLOW, open fails with ELOOP when the last component of path is a symbolic link.
    if (err == ELOOP) return detail::linkRefused(path);
    return Error{ErrorCode::WriteFailed, "ファイル「" + displayName(path) +
                                             "」に書き込めませんでした（" +
                                             std::string(std::strerror(err)) + "）。"};
}

}  // namespace

Status appendDurably(const std::filesystem::path& path, std::span<const std::uint8_t> content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return appendError(path, errno);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < content.size()) {
        const ssize_t w = ::write(fd, content.data() + done, content.size() - done);
        // A signal that came before any byte was written leaves done unchanged, so the same range
        // is tried again.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            ok = false;
        } else {
            done += static_cast<std::size_t>(w);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (!ok) return appendError(path, err);
    return Ok{};
}

Status truncateDurably(const std::filesystem::path& path, std::uintmax_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return appendError(path, errno);
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) return appendError(path, err);
    return Ok{};
}

}  // namespace varn
