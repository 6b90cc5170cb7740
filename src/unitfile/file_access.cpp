#include "unitfile/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace varn {

std::function<bool(std::size_t)> g_writeFaultHook;
WriteStepHook g_writeStepHook = nullptr;

namespace {

void reached(WriteStep step) {
    if (g_writeStepHook) g_writeStepHook(step);
}

Error fileError(ErrorCode code, const fs::path& path, const std::string& reason) {
    return Error{code, "ファイル「" + displayName(path) + "」" + reason};
}

std::string systemReason(int err) {
    switch (err) {
        case ENOENT:
            return "が見つかりません。";
        case EACCES:
        case EPERM:
            return "にアクセスする権限がありません。";
        case ENOSPC:
            return "を書き込む空き容量がディスクにありません。";
        case EROFS:
            return "は読み取り専用の場所にあります。";
        case EISDIR:
            return "はフォルダーです。";
        default:
            return "を扱えませんでした（" + std::string(std::strerror(err)) + "）。";
    }
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

  private:
    int fd_;
};

// Whole: the whole file, refused above maxSize. Head: its first maxSize bytes, or all of a
// shorter one.
enum class ReadPart { Whole, Head };

Result<std::vector<std::uint8_t>> readOpen(const fs::path& path, std::size_t minSize,
                                           std::size_t maxSize, ReadPart part) {
    // A FIFO or device of that name must not block the editor before it is refused below.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        const int err = errno;
        return fileError(err == ENOENT ? ErrorCode::NotFound : ErrorCode::OpenFailed, path,
                         systemReason(err));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fileError(ErrorCode::ReadFailed, path, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return fileError(ErrorCode::NotRegularFile, path, "は通常のファイルではありません。");
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size < minSize)
        return fileError(ErrorCode::TooShort, path,
                         "が短すぎます（" + std::to_string(size) + " バイト、必要なのは " +
                             std::to_string(minSize) + " バイト以上）。");
    if (part == ReadPart::Whole && size > maxSize)
        return fileError(ErrorCode::TooLarge, path,
                         "が大きすぎます（" + std::to_string(size) + " バイト）。");
    const std::size_t want = part == ReadPart::Head ? std::min(size, maxSize) : size;
    std::vector<std::uint8_t> data(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r = ::read(fd.get(), data.data() + got, want - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return fileError(ErrorCode::ReadFailed, path, systemReason(errno));
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    // A head may come out shorter when the file shrank meanwhile, never below minSize.
    if (got < want && (part == ReadPart::Whole || got < minSize))
        return fileError(ErrorCode::TooShort, path, "を最後まで読めませんでした。");
    data.resize(got);
    return data;
}

bool writeAll(int fd, std::span<const std::uint8_t> content) {
    std::size_t done = 0;
    while (done < content.size()) {
        if (g_writeFaultHook && !g_writeFaultHook(done)) {
            errno = ENOSPC;
            return false;
        }
        const std::size_t chunk = std::min<std::size_t>(content.size() - done, 1 << 16);
        const ssize_t w = ::write(fd, content.data() + done, chunk);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        if (w == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The permissions and owner a replacement takes over; a new file gets the usual ones.
struct Ownership {
    mode_t mode = 0644;
    std::optional<std::pair<uid_t, gid_t>> owner;
};

// Creates a temporary file beside target holding content, flushed to disk.
Result<fs::path> writeTemporary(const fs::path& target, std::span<const std::uint8_t> content,
                                const Ownership& ownership) {
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-XXXXXX";
    std::string pattern = (folderOf(target) / name).string();
    Fd fd(::mkstemp(pattern.data()));
    if (fd.get() < 0) return fileError(ErrorCode::WriteFailed, target, systemReason(errno));
    const fs::path temp(pattern);
    reached(WriteStep::TemporaryCreated);
    // Only root may give a file away; for anyone else the owner is theirs already or stays so.
    if (ownership.owner && ::geteuid() == 0)
        (void)!::fchown(fd.get(), ownership.owner->first, ownership.owner->second);
    bool ok = ::fchmod(fd.get(), ownership.mode) == 0 && writeAll(fd.get(), content);
    if (ok) reached(WriteStep::ContentWritten);
    ok = ok && ::fsync(fd.get()) == 0;
    const int err = errno;
    if (ok) reached(WriteStep::Flushed);
    if (!ok || ::close(fd.release()) != 0) {
        ::unlink(temp.c_str());
        return fileError(ErrorCode::WriteFailed, target, systemReason(ok ? errno : err));
    }
    reached(WriteStep::Closed);
    return temp;
}

// Through a symbolic link the file it names is replaced, not the link; a dangling link is kept.
fs::path throughLinks(const fs::path& named) {
    struct stat st {};
    if (::lstat(named.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return named;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(named.c_str(), nullptr),
                                                     &std::free);
    return real ? fs::path(real.get()) : named;
}

}  // namespace

std::string displayName(const fs::path& path) {
    return path.string();
}

bool somethingExists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::size_t minSize,
                                                std::size_t maxSize) {
    return readOpen(path, minSize, maxSize, ReadPart::Whole);
}

Result<std::vector<std::uint8_t>> readFilePrefix(const fs::path& path, std::size_t n) {
    return readOpen(path, n, n, ReadPart::Head);
}

Result<std::vector<std::uint8_t>> readFileHead(const fs::path& path, std::size_t n) {
    return readOpen(path, 0, n, ReadPart::Head);
}

Status writeFileSafely(const fs::path& named, std::span<const std::uint8_t> content, Replace mode) {
    const fs::path target = throughLinks(named);
    struct stat st {};
    Ownership ownership;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fileError(ErrorCode::NotRegularFile, named, "は通常のファイルではありません。");
        // A file marked read-only is never replaced, although its folder would allow a rename.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            const int err = errno;
            return fileError(ErrorCode::WriteFailed, named,
                             err == EACCES || err == EPERM
                                 ? "は読み取り専用のため、書き換えられません。"
                                 : systemReason(err));
        }
        ownership.mode = st.st_mode & 07777;
        ownership.owner = std::pair{st.st_uid, st.st_gid};
    } else if (errno != ENOENT) {
        return fileError(ErrorCode::WriteFailed, named, systemReason(errno));
    } else if (mode == Replace::MustExist) {
        return fileError(ErrorCode::Vanished, named,
                         "がなくなっています。新しく作ることはしませんでした。");
    }
    auto temp = writeTemporary(target, content, ownership);
    if (!temp) return temp.error();
    if (mode == Replace::MustExist && !somethingExists(target)) {
        ::unlink(temp.value().c_str());
        return fileError(ErrorCode::Vanished, named,
                         "がなくなっています。新しく作ることはしませんでした。");
    }
    if (::rename(temp.value().c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.value().c_str());
        return fileError(ErrorCode::WriteFailed, named, systemReason(err));
    }
    reached(WriteStep::Renamed);
    syncFolder(folderOf(target));
    reached(WriteStep::FolderSynced);
    return Ok{};
}

Status copyIfAbsent(const fs::path& source, const fs::path& target) {
    if (somethingExists(target)) return Ok{};
    auto data = readWholeFile(source, 0, std::size_t{1} << 30);
    if (!data) return data.error();
    auto temp = writeTemporary(target, data.value(), Ownership{});
    if (!temp) return temp.error();
    // link() never replaces an existing name, so a backup that appeared meanwhile is kept.
    const int r = ::link(temp.value().c_str(), target.c_str());
    const int err = errno;
    if (r == 0) reached(WriteStep::Linked);
    ::unlink(temp.value().c_str());
    if (r == 0) reached(WriteStep::TemporaryRemoved);
    if (r != 0 && err != EEXIST)
        return fileError(ErrorCode::WriteFailed, target, systemReason(err));
    if (r == 0) {
        syncFolder(folderOf(target));
        reached(WriteStep::FolderSynced);
    }
    return Ok{};
}

}  // namespace varn
