// Safe file access on Windows: reads through CreateFileW of regular files only, writes through a
// temporary file beside the target, FlushFileBuffers and ReplaceFileW (MoveFileExW for a new
// file), so that the target is whole before and after.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn {

std::function<bool(std::size_t)> g_writeFaultHook;
WriteStepHook g_writeStepHook = nullptr;
fs::path g_recoveryFolder;

namespace {

void reached(WriteStep step) {
    if (g_writeStepHook) g_writeStepHook(step);
}

Error fileError(ErrorCode code, const fs::path& path, const std::string& reason) {
    return Error{code, "ファイル「" + displayName(path) + "」" + reason};
}

// The same texts as the other systems' reasons, for Windows' error codes.
std::string systemReason(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return "が見つかりません。";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "にアクセスする権限がありません。";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "を書き込む空き容量がディスクにありません。";
        case ERROR_WRITE_PROTECT:
            return "は読み取り専用の場所にあります。";
        case ERROR_DIRECTORY:
            return "はフォルダーです。";
        default: {
            std::string text = "を扱えませんでした（エラー ";
            text += std::to_string(err);
            text += "）。";
            return text;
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

Error notRegular(const fs::path& path) {
    return fileError(ErrorCode::NotRegularFile, path, "は通常のファイルではありません。");
}

enum class ReadPart { Whole, Head };

Result<std::vector<std::uint8_t>> readOpen(const fs::path& path, std::size_t minSize,
                                           std::size_t maxSize, ReadPart part) {
    if (namesDevice(path)) return notRegular(path);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return notRegular(path);
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD err = ::GetLastError();
        return fileError(isNotFound(err) ? ErrorCode::NotFound : ErrorCode::OpenFailed, path,
                         systemReason(err));
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return notRegular(path);
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.get(), &length))
        return fileError(ErrorCode::ReadFailed, path, systemReason(::GetLastError()));
    const auto size = static_cast<std::size_t>(length.QuadPart);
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
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(want - got, 1 << 20));
        DWORD r = 0;
        if (!::ReadFile(file.get(), data.data() + got, chunk, &r, nullptr))
            return fileError(ErrorCode::ReadFailed, path, systemReason(::GetLastError()));
        if (r == 0) break;
        got += r;
    }
    // A head may come out shorter when the file shrank meanwhile, never below minSize.
    if (got < want && (part == ReadPart::Whole || got < minSize))
        return fileError(ErrorCode::TooShort, path, "を最後まで読めませんでした。");
    data.resize(got);
    return data;
}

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

fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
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
    if (h == INVALID_HANDLE_VALUE)
        return fileError(ErrorCode::WriteFailed, target, systemReason(::GetLastError()));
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

std::string displayName(const fs::path& path) {
    return textOfPath(path);
}

bool somethingExists(const fs::path& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
           !isNotFound(::GetLastError());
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
    std::error_code ec;
    const fs::path target = fs::absolute(throughLinks(named), ec);
    if (ec) return fileError(ErrorCode::WriteFailed, named, systemReason(ERROR_INVALID_NAME));
    if (namesDevice(target)) return notRegular(named);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
            return notRegular(named);
        // A file marked read-only is never replaced, although its folder would allow it.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return fileError(ErrorCode::WriteFailed, named,
                             "は読み取り専用のため、書き換えられません。");
    } else if (const DWORD err = ::GetLastError(); !isNotFound(err)) {
        return fileError(ErrorCode::WriteFailed, named, systemReason(err));
    } else if (mode == Replace::MustExist) {
        return fileError(ErrorCode::Vanished, named,
                         "がなくなっています。新しく作ることはしませんでした。");
    }
    auto temp = writeTemporary(target, content);
    if (!temp) return temp.error();
    const fs::path& from = temp.value();
    const bool stillThere = somethingExists(target);
    if (mode == Replace::MustExist && !stillThere) {
        ::DeleteFileW(from.c_str());
        return fileError(ErrorCode::Vanished, named,
                         "がなくなっています。新しく作ることはしませんでした。");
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
