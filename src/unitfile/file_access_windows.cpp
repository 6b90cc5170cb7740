// Safe file access on Windows: reads through CreateFileW of regular files only, writes through a
// temporary file beside the target, FlushFileBuffers and ReplaceFileW (MoveFileExW for a new
// file), so that the target is whole before and after.
#include <windows.h>

#include <aclapi.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "unitfile/file_access.h"
#include "unitfile/file_access_detail.h"

namespace varn {

using detail::fileError;
using detail::folderOf;
using detail::notRegularFile;
using detail::reached;
using detail::ReadPart;
using detail::vanished;

namespace {

std::string systemReason(DWORD err) {
    using detail::reasonText;
    using detail::SystemReason;
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return reasonText(SystemReason::NotFound);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return reasonText(SystemReason::NoAccess);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return reasonText(SystemReason::DiskFull);
        case ERROR_WRITE_PROTECT:
            return reasonText(SystemReason::ReadOnlyPlace);
        case ERROR_DIRECTORY:
            return reasonText(SystemReason::Folder);
        default: {
            std::string words = "エラー ";
            words += std::to_string(err);
            return detail::otherReason(words);
        }
    }
}

bool isNotFound(DWORD err) {
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    bool close() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(h) != 0;
    }

  private:
    HANDLE h_;
};

// A name the system takes for a device ("CON", "NUL", "COM1", "\\.\…"), which must never be
// opened: reading one could wait for ever.
bool namesDevice(const fs::path& path) {
    const std::wstring& text = path.native();
    if (text.rfind(L"\\\\.\\", 0) == 0 || text.rfind(L"//./", 0) == 0) return true;
    wchar_t full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(text.c_str(), MAX_PATH * 4, full, nullptr);
    return n > 0 && n < MAX_PATH * 4 && std::wstring_view(full, n).rfind(L"\\\\.\\", 0) == 0;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                        (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime}
                                                   << 32) |
                                                  info.ftLastWriteTime.dwLowDateTime)};
}

// The user this process runs as, or the owner it gives what it creates (an administrator's files
// may belong to the Administrators group).
bool ownedByThisUser(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    bool mine = false;
    HANDLE token = nullptr;
    if (owner && ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
            DWORD size = 0;
            ::GetTokenInformation(token, kind, nullptr, 0, &size);
            std::vector<std::uint8_t> buffer(size);
            if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size))
                continue;
            const PSID sid = kind == TokenUser
                                 ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                 : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
            mine = mine || ::EqualSid(owner, sid);
        }
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return mine;
}

}  // namespace

Result<std::vector<std::uint8_t>> detail::readRegularFile(const fs::path& path, std::size_t minSize,
                                                          std::size_t maxSize, ReadPart part,
                                                          FileIdentity* identity) {
    if (namesDevice(path)) return notRegularFile(path);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return notRegularFile(path);
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | (identity ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                              nullptr));
    if (!file.valid()) {
        const DWORD err = ::GetLastError();
        return fileError(isNotFound(err) ? ErrorCode::NotFound : ErrorCode::OpenFailed, path,
                         systemReason(err));
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return notRegularFile(path);
    if (identity) {
        // The link itself is opened, never the file it names.
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file.get(), &info))
            return fileError(ErrorCode::ReadFailed, path, systemReason(::GetLastError()));
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return fileError(ErrorCode::IsLink, path, "はリンクに置き換えられています。");
        *identity = identityOf(info);
    }
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.get(), &length))
        return fileError(ErrorCode::ReadFailed, path, systemReason(::GetLastError()));
    const auto toRead =
        bytesToRead(path, static_cast<std::uintmax_t>(length.QuadPart), minSize, maxSize, part);
    if (!toRead) return toRead.error();
    const std::size_t want = toRead.value();
    std::vector<std::uint8_t> data(want);
    std::size_t got = 0;
    while (got < want) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(want - got, 1 << 20));
        DWORD r = 0;
        if (!::ReadFile(file.get(), data.data() + got, chunk, &r, nullptr))
            return fileError(ErrorCode::ReadFailed, path, systemReason(::GetLastError()));
        if (r == 0) break;
        got += r;
    }
    if (!readIsWhole(got, want, minSize, part)) return cutShort(ErrorCode::TooShort, path);
    data.resize(got);
    return data;
}

namespace {

bool writeAll(HANDLE file, std::span<const std::uint8_t> content) {
    std::size_t done = 0;
    while (done < content.size()) {
        if (g_writeFaultHook && !g_writeFaultHook(done)) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 16));
        DWORD w = 0;
        if (!::WriteFile(file, content.data() + done, chunk, &w, nullptr)) return false;
        if (w == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += w;
    }
    return true;
}

// A name ".<name>.tmp-XXXXXX" beside target that nothing holds yet, created empty and open.
fs::path newTemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const unsigned n = (::GetCurrentProcessId() * 7919u + ::GetTickCount() + counter++) % 0xFFFFFFu;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string suffix = ".tmp-";
    for (int shift = 20; shift >= 0; shift -= 4) suffix += kHex[(n >> shift) & 0xF];
    std::u8string name = u8".";
    name += target.filename().u8string();
    name += std::u8string(suffix.begin(), suffix.end());
    return folderOf(target) / name;
}

// Creates a temporary file beside target holding content, flushed to disk and closed.
Result<fs::path> writeTemporary(const fs::path& target, std::span<const std::uint8_t> content) {
    fs::path temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
        temp = newTemporaryName(target);
        h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        // When permission is missing the folder is the cause.
        if (err == ERROR_ACCESS_DENIED) return detail::folderNotWritable(target, folderOf(target));
        return fileError(ErrorCode::WriteFailed, target, systemReason(err));
    }
    Handle file(h);
    reached(WriteStep::TemporaryCreated);
    bool ok = writeAll(file.get(), content);
    if (ok) reached(WriteStep::ContentWritten);
    ok = ok && ::FlushFileBuffers(file.get());
    DWORD err = ::GetLastError();
    if (ok) reached(WriteStep::Flushed);
    if (ok && !file.close()) {
        ok = false;
        err = ::GetLastError();
    }
    if (!ok) {
        if (file.valid()) file.close();
        ::DeleteFileW(temp.c_str());
        return fileError(ErrorCode::WriteFailed, target, systemReason(err));
    }
    reached(WriteStep::Closed);
    return temp;
}

// Through a symbolic link the file it names is replaced, not the link; a dangling link is kept.
fs::path throughLinks(const fs::path& named) {
    std::error_code ec;
    if (!fs::is_symlink(named, ec)) return named;
    const fs::path real = fs::canonical(named, ec);
    return ec ? named : real;
}

}  // namespace

Status detail::writeFile(const fs::path& named, std::span<const std::uint8_t> content, Replace mode,
                         bool own) {
    std::error_code ec;
    const fs::path target = fs::absolute(own ? named : throughLinks(named), ec);
    if (ec) return fileError(ErrorCode::WriteFailed, named, systemReason(ERROR_INVALID_NAME));
    if (namesDevice(target)) return notRegularFile(named);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (own && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return detail::linkRefused(named);
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
            return notRegularFile(named);
        // A file marked read-only is never replaced, although its folder would allow it.
        if (attributes & FILE_ATTRIBUTE_READONLY) return detail::readOnlyFile(named);
    } else if (const DWORD err = ::GetLastError(); !isNotFound(err)) {
        return fileError(ErrorCode::WriteFailed, named, systemReason(err));
    } else if (mode == Replace::MustExist) {
        return vanished(named);
    }
    detail::removeStaleTemporaries(target);
    auto temp = writeTemporary(target, content);
    if (!temp) return temp.error();
    const fs::path& from = temp.value();
    const bool stillThere = somethingExists(target);
    if (mode == Replace::MustExist && !stillThere) {
        ::DeleteFileW(from.c_str());
        return vanished(named);
    }
    // ReplaceFileW keeps the target's attributes, security and creation time; a new file, or
    // one the system cannot replace that way, is moved into place with its data flushed.
    bool replaced = stillThere && ::ReplaceFileW(target.c_str(), from.c_str(), nullptr,
                                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    DWORD err = replaced ? 0 : ::GetLastError();
    if (!replaced &&
        (!stillThere || err == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
         err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 || err == ERROR_CALL_NOT_IMPLEMENTED)) {
        replaced = ::MoveFileExW(from.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced) err = ::GetLastError();
    }
    if (!replaced) {
        ::DeleteFileW(from.c_str());
        return fileError(ErrorCode::WriteFailed, named, systemReason(err));
    }
    // The attributes again, wherever the replacement did not keep them (a moved file has the
    // temporary's).
    if (exists) ::SetFileAttributesW(target.c_str(), attributes);
    reached(WriteStep::Renamed);
    // The folder's entry goes to disk with the move (MOVEFILE_WRITE_THROUGH) or the replacement.
    reached(WriteStep::FolderSynced);
    return Ok{};
}

// The name is never followed as a link (a reparse point there is refused), and ReplaceFileW takes
// the place of the name, not of a file a link there would name.
Status detail::writeChosen(const fs::path& path, std::span<const std::uint8_t> content,
                           const FileIdentity* existing) {
    return detail::writeFile(path, content,
                             existing ? Replace::MustExist : Replace::CreateOrReplace, true);
}

Result<FileIdentity> writeIdentifiedFile(const fs::path& path, std::span<const std::uint8_t> content,
                                         const FileIdentity& expected,
                                         std::span<const std::uint8_t> expectedContent) {
    if (Status same = detail::stillAsRead(path, expected, expectedContent); !same)
        return same.error();
    if (Status done = detail::writeFile(path, content, Replace::MustExist, true); !done) {
        if (done.error().code == ErrorCode::IsLink) return detail::linkSwappedIn(path);
        return done.error();
    }
    FileIdentity written;
    auto now = detail::readRegularFile(path, 0, content.size(), ReadPart::Whole, &written);
    if (!now) return now.error();
    return written;
}

// A write here replaces the file (ReplaceFileW) and never writes it in place, so it keeps no copy
// of an old content that a later start would have to find.
bool detail::isOwnLeftover(const fs::path&) {
    return false;
}

std::optional<std::string> detail::leftoverOwner(const fs::path&) {
    return std::nullopt;
}

bool detail::removeOwnLeftover(const fs::path& path) {
    // Opened shared with no one, never through a link: a handle that a write still holds, or
    // anyone else's, makes the open fail.
    Handle file(::CreateFileW(path.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES, 0,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ||
        info.nNumberOfLinks != 1 || !ownedByThisUser(file.get()))
        return false;
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

Status copyIfAbsent(const fs::path& source, const fs::path& target) {
    if (somethingExists(target)) return Ok{};
    auto data = readWholeFile(source, 0, std::size_t{1} << 30);
    if (!data) return data.error();
    auto temp = writeTemporary(target, data.value());
    if (!temp) return temp.error();
    // A move without MOVEFILE_REPLACE_EXISTING never replaces an existing name, so a backup that
    // appeared meanwhile is kept; the temporary name goes with the move.
    const bool moved =
        ::MoveFileExW(temp.value().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD err = moved ? 0 : ::GetLastError();
    if (moved) {
        reached(WriteStep::Linked);
        reached(WriteStep::TemporaryRemoved);
        reached(WriteStep::FolderSynced);
        return Ok{};
    }
    ::DeleteFileW(temp.value().c_str());
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return Ok{};
    return fileError(ErrorCode::WriteFailed, target, systemReason(err));
}

}  // namespace varn
