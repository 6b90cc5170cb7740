// The file access of POSIX systems: open(2) with O_NONBLOCK, mkstemp, fsync, rename(2) and link(2).
#include "unitfile/file_access.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "unitfile/file_access_detail.h"

namespace varn {

using detail::fileError;
using detail::folderOf;
using detail::reached;
using detail::ReadPart;
using detail::vanished;

namespace {

std::string systemReason(int err) {
    using detail::reasonText;
    using detail::SystemReason;
    switch (err) {
        case ENOENT:
            return reasonText(SystemReason::NotFound);
        case EACCES:
        case EPERM:
            return reasonText(SystemReason::NoAccess);
        case ENOSPC:
            return reasonText(SystemReason::DiskFull);
        case EROFS:
            return reasonText(SystemReason::ReadOnlyPlace);
        case EISDIR:
            return reasonText(SystemReason::Folder);
        default:
            return detail::otherReason(std::strerror(err));
    }
}

// A file cannot be created in folder: when permission is missing the folder is the cause.
Error creationError(const fs::path& target, const fs::path& folder, int err) {
    if (err == EACCES || err == EPERM) return detail::folderNotWritable(target, folder);
    return fileError(ErrorCode::WriteFailed, target, systemReason(err));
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

FileIdentity identityOf(const struct stat& st) {
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_size),
                        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                            st.st_mtim.tv_nsec};
}

}  // namespace

Result<std::vector<std::uint8_t>> detail::readRegularFile(const fs::path& path, std::size_t minSize,
                                                          std::size_t maxSize, ReadPart part,
                                                          FileIdentity* identity) {
    // A FIFO or device of that name must not block the editor before it is refused below.
    Fd fd(::open(path.c_str(),
                 O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (identity ? O_NOFOLLOW : 0)));
    if (fd.get() < 0) {
        const int err = errno;
        if (identity && err == ELOOP)
            return fileError(ErrorCode::IsLink, path, "はリンクに置き換えられています。");
        return fileError(err == ENOENT ? ErrorCode::NotFound : ErrorCode::OpenFailed, path,
                         systemReason(err));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fileError(ErrorCode::ReadFailed, path, systemReason(errno));
    if (!S_ISREG(st.st_mode)) return notRegularFile(path);
    if (identity) *identity = identityOf(st);
    const auto toRead =
        bytesToRead(path, static_cast<std::uintmax_t>(st.st_size), minSize, maxSize, part);
    if (!toRead) return toRead.error();
    const std::size_t want = toRead.value();
    std::vector<std::uint8_t> data(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r = ::read(fd.get(), data.data() + got, want - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return fileError(ErrorCode::ReadFailed, path, systemReason(errno));
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    if (!readIsWhole(got, want, minSize, part)) return cutShort(ErrorCode::TooShort, path);
    data.resize(got);
    return data;
}

namespace {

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

// The permissions and owner a replacement takes over; a new file gets the usual ones.
struct Ownership {
    mode_t mode = 0644;
    std::optional<std::pair<uid_t, gid_t>> owner;
};

// The name a temporary file for target takes beside it.
fs::path temporaryPattern(const fs::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-XXXXXX";
    return folderOf(target) / name;
}

// Creates a file from the pattern (its last six characters "XXXXXX") holding content, flushed to
// disk; target is the file the error names.
Result<fs::path> writeTemporary(const fs::path& target, const fs::path& namePattern,
                                std::span<const std::uint8_t> content, const Ownership& ownership,
                                FileIdentity* made = nullptr) {
    std::string pattern = namePattern.native();
    Fd fd(::mkstemp(pattern.data()));
    if (fd.get() < 0) return creationError(target, fs::path(pattern).parent_path(), errno);
    const fs::path temp(pattern);
    reached(WriteStep::TemporaryCreated);
    // Root gives the copy the target's owner and group; anyone else can give only a group of
    // their own, which is all that the choice of an in-place write leaves to do here.
    if (ownership.owner)
        (void)!::fchown(fd.get(), ::geteuid() == 0 ? ownership.owner->first : uid_t(-1),
                        ownership.owner->second);
    bool ok = ::fchmod(fd.get(), ownership.mode) == 0 && writeAll(fd.get(), content);
    if (ok) reached(WriteStep::ContentWritten);
    ok = ok && ::fsync(fd.get()) == 0;
    const int err = errno;
    if (ok) reached(WriteStep::Flushed);
    struct stat st {};
    if (ok && made && ::fstat(fd.get(), &st) == 0) *made = identityOf(st);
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

// True when this process may give a file of its own the group gid.
bool mayGiveGroup(gid_t gid) {
    if (::geteuid() == 0 || gid == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0 && ::getgroups(n, groups.data()) == n)
        return std::find(groups.begin(), groups.end(), gid) != groups.end();
    return false;
}

// True when a new file made by this process can take over the owner and group of st.
bool canGive(const struct stat& st) {
    const uid_t me = ::geteuid();
    if (me == 0) return true;
    return st.st_uid == me && mayGiveGroup(st.st_gid);
}

// A rename puts a new file in the old one's place. It is the same file to everyone else only when
// no other name links the old one, the new one can have its owner and group, and the folder lets
// this process make it; otherwise the file is written in place.
bool renameKeepsIdentity(const fs::path& target, const struct stat& st) {
    if (st.st_nlink > 1 || !canGive(st)) return false;
    return ::faccessat(AT_FDCWD, folderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Keeps a flushed copy of the old content under a name that says which file it is of and what
// the write leaves there, so that the next open of the file finds it when the write ends midway.
Result<fs::path> keepRecoveryCopy(const fs::path& named, const fs::path& target,
                                  const struct stat& st, std::span<const std::uint8_t> old,
                                  std::span<const std::uint8_t> content) {
    std::string name = detail::recoveryCopyPrefix(target, identityOf(st));
    name += detail::contentTag(old);
    name += "-";
    name += detail::contentTag(content);
    name += "-XXXXXX";
    // Beside the file, whoever may read the file may read the copy: it takes the file's group and
    // its permissions to read, so that another member who opens the file is told of the copy
    // (never one a member could write). Elsewhere it is the writer's alone.
    const bool sameGroup = mayGiveGroup(st.st_gid);
    const mode_t besideMode = (st.st_mode & (sameGroup ? 0444 : 0404)) | 0400;
    std::optional<Error> first;
    for (const fs::path& folder : detail::recoveryFolders(target)) {
        const bool beside = folder == folderOf(target);
        const Ownership ownership =
            beside ? Ownership{besideMode, std::pair{::geteuid(), sameGroup ? st.st_gid : ::getegid()}}
                   : Ownership{0600, std::nullopt};
        auto copy = writeTemporary(named, folder / name, old, ownership);
        if (copy) {
            syncFolder(folder);
            return copy;
        }
        if (!first) first = copy.error();
    }
    return *first;
}

// Keeps the new content beside the copy (detail::newContentOf), flushed, with the copy's group and
// permissions. Its writes are not the data's, which the test hook counts; a write goes on
// without it, and the next open then judges by time alone.
void keepNewContent(const fs::path& copy, std::span<const std::uint8_t> content) {
    const fs::path path = detail::newContentOf(copy);
    struct stat made {};
    if (::stat(copy.c_str(), &made) != 0) return;
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return;
    (void)!::fchown(fd.get(), uid_t(-1), made.st_gid);
    bool ok = ::fchmod(fd.get(), made.st_mode & 07777) == 0;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t w = ::write(fd.get(), content.data() + done, content.size() - done);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) done += static_cast<std::size_t>(w);
    }
    if (!ok || ::fsync(fd.get()) != 0) ::unlink(path.c_str());
}

// Removes the copy of the old content and the new content kept beside it, the latter first.
void removeRecoveryCopy(const fs::path& copy) {
    ::unlink(detail::newContentOf(copy).c_str());
    ::unlink(copy.c_str());
}

// Writes content over the open file from its start, cut to its length, and flushes it.
bool overwrite(int fd, std::span<const std::uint8_t> content) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, content) &&
           ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
}

// Writes the file itself instead of replacing it, so that every name, owner, group and mount of
// it stays: first a flushed copy of the old content is kept elsewhere (and the new content beside
// it), then the new content is written over the file and flushed, then the copy is removed. When the overwrite fails the old
// content is put back; when even that fails the copy stays and the error says where it is.
Status writeInPlace(const fs::path& named, const fs::path& target, const struct stat& checked,
                    std::span<const std::uint8_t> content, const FileIdentity* expected = nullptr,
                    FileIdentity* written = nullptr) {
    Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat st {};
    if (fd.get() < 0 && errno == ELOOP) return detail::linkSwappedIn(named);
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return fileError(ErrorCode::WriteFailed, named, systemReason(errno));
    if (st.st_dev != checked.st_dev || st.st_ino != checked.st_ino || !S_ISREG(st.st_mode))
        return vanished(named);
    if (expected && !identityOf(st).sameFile(*expected)) return detail::changedSinceRead(named);
    std::vector<std::uint8_t> old(static_cast<std::size_t>(st.st_size));
    if (::pread(fd.get(), old.data(), old.size(), 0) != static_cast<ssize_t>(old.size()))
        return detail::cutShort(ErrorCode::ReadFailed, named);
    auto copy = keepRecoveryCopy(named, target, st, old, content);
    if (!copy) return copy.error();
    keepNewContent(copy.value(), content);
    if (!overwrite(fd.get(), content)) {
        const int err = errno;
        if (overwrite(fd.get(), old)) {
            removeRecoveryCopy(copy.value());
            return fileError(ErrorCode::WriteFailed, named, systemReason(err));
        }
        return Error{ErrorCode::WriteFailed, "ファイル「" + displayName(named) +
                                                 "」は書き込みの途中で失敗し、壊れています（" +
                                                 std::strerror(err) + "）。書き込む前の内容は「" +
                                                 displayName(copy.value()) +
                                                 "」に残してあります。"};
    }
    reached(WriteStep::WrittenInPlace);
    if (written && ::fstat(fd.get(), &st) == 0) *written = identityOf(st);
    removeRecoveryCopy(copy.value());
    reached(WriteStep::TemporaryRemoved);
    return Ok{};
}

}  // namespace

namespace {

// What a write of a file that was read checks, and the identity it gives back.
struct AsRead {
    const FileIdentity& identity;
    std::span<const std::uint8_t> content;
    FileIdentity* written;
};

// How a write treats the name it is given.
struct WriteRules {
    bool follow = true;       // through a symbolic link at the name, to the file it names
    bool giveUpName = false;  // a file that another name links is replaced, not written in place
    const AsRead* read = nullptr;          // only over the file as it was read
    const FileIdentity* chosen = nullptr;  // only while the name stands for this file
};

// The one safe write behind writeFile, writeIdentifiedFile and writeChosen.
Status writeChecked(const fs::path& named, std::span<const std::uint8_t> content, Replace mode,
                    const WriteRules& rules) {
    const AsRead* read = rules.read;
    if (read) {
        if (Status same = detail::stillAsRead(named, read->identity, read->content); !same) return same;
    }
    const fs::path target = rules.follow ? throughLinks(named) : named;
    detail::removeStaleTemporaries(target);
    struct stat st {};
    Ownership ownership;
    // A link swapped in after this look is still not written through: the rename replaces the
    // link itself, and a write in place opens nothing through a link.
    if (!rules.follow && ::lstat(named.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return read ? detail::linkSwappedIn(named) : detail::linkRefused(named);
    const FileIdentity* expected = read ? &read->identity : rules.chosen;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return detail::notRegularFile(named);
        if (rules.chosen && !identityOf(st).sameFile(*rules.chosen))
            return detail::replacedSinceChosen(named);
        // A file marked read-only is never replaced, although its folder would allow a rename.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            const int err = errno;
            return err == EACCES || err == EPERM
                       ? detail::readOnlyFile(named)
                       : fileError(ErrorCode::WriteFailed, named, systemReason(err));
        }
        ownership.mode = st.st_mode & 07777;
        ownership.owner = std::pair{st.st_uid, st.st_gid};
        // One of the program's own files that another name links is given up by that name, not
        // written through it; a data file keeps all its names.
        if (!renameKeepsIdentity(target, st) && !(rules.giveUpName && st.st_nlink > 1))
            return writeInPlace(named, target, st, content, expected,
                                read ? read->written : nullptr);
    } else if (errno != ENOENT) {
        return fileError(ErrorCode::WriteFailed, named, systemReason(errno));
    } else if (mode == Replace::MustExist || rules.chosen) {
        return vanished(named);
    }
    auto temp = writeTemporary(named, temporaryPattern(target), content, ownership,
                               read ? read->written : nullptr);
    if (!temp) return temp.error();
    if (mode == Replace::MustExist && !somethingExists(target)) {
        ::unlink(temp.value().c_str());
        return vanished(named);
    }
    if (::rename(temp.value().c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.value().c_str());
        // A file mounted in its place (a bind mount) cannot be renamed over, only written.
        if ((err == EBUSY || err == EXDEV) && ownership.owner)
            return writeInPlace(named, target, st, content, expected,
                                read ? read->written : nullptr);
        return fileError(ErrorCode::WriteFailed, named, systemReason(err));
    }
    reached(WriteStep::Renamed);
    syncFolder(folderOf(target));
    reached(WriteStep::FolderSynced);
    return Ok{};
}

}  // namespace

Status detail::writeFile(const fs::path& named, std::span<const std::uint8_t> content, Replace mode,
                         bool own) {
    return writeChecked(named, content, mode, WriteRules{!own, own, nullptr, nullptr});
}

Status detail::writeChosen(const fs::path& path, std::span<const std::uint8_t> content,
                           const FileIdentity* existing) {
    return writeChecked(path, content, Replace::CreateOrReplace,
                        WriteRules{false, false, nullptr, existing});
}

Result<FileIdentity> writeIdentifiedFile(const fs::path& path, std::span<const std::uint8_t> content,
                                         const FileIdentity& expected,
                                         std::span<const std::uint8_t> expectedContent) {
    FileIdentity written;
    const AsRead read{expected, expectedContent, &written};
    Status done =
        writeChecked(path, content, Replace::MustExist, WriteRules{false, false, &read, nullptr});
    if (!done) return done.error();
    return written;
}

bool detail::isOwnLeftover(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           st.st_nlink == 1;
}

std::optional<std::string> detail::leftoverOwner(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid())
        return std::nullopt;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return std::string(found->pw_name);
    return std::to_string(st.st_uid);
}

bool detail::removeOwnLeftover(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_nlink != 1)
        return false;
    // A write lease is granted only while no other descriptor has the file open, so a write still
    // holding it keeps it; a file system without leases leaves the age to decide.
    const bool leased = ::fcntl(fd.get(), F_SETLEASE, F_WRLCK) == 0;
    if (!leased && errno == EAGAIN) return false;
    struct stat named {};
    const bool removed = ::lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
                         named.st_ino == st.st_ino && ::unlink(path.c_str()) == 0;
    if (leased) ::fcntl(fd.get(), F_SETLEASE, F_UNLCK);
    return removed;
}

Status copyIfAbsent(const fs::path& source, const fs::path& target) {
    if (somethingExists(target)) return Ok{};
    auto data = readWholeFile(source, 0, std::size_t{1} << 30);
    if (!data) return data.error();
    auto temp = writeTemporary(target, temporaryPattern(target), data.value(), Ownership{});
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
