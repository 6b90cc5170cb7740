// Appending and cutting durably on Windows: WriteFile at the end, SetEndOfFile, FlushFileBuffers.
#include <windows.h>

#include <string>

#include "unitfile/file_access.h"
#include "unitfile/file_access_detail.h"
#include "unitfile/file_append.h"

namespace varn {
namespace {

Error appendError(const std::filesystem::path& path, DWORD err) {
    std::string text = "ファイル「";
    text += displayName(path);
    text += "」に書き込めませんでした（エラー ";
    text += std::to_string(err);
    text += "）。";
    return Error{ErrorCode::WriteFailed, text};
}

// The file itself, never one a link at path names: a link is opened as itself and refused.
HANDLE openForWriting(const std::filesystem::path& path, DWORD access, bool& isLink) {
    // OPEN_EXISTING makes a missing file an error instead of creating it. The reparse flag makes
    // the attributes read below those of the link, not of its target.
    const HANDLE h = ::CreateFileW(path.c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    isLink = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info) &&
             (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    // A refused link and a failed open both return INVALID_HANDLE_VALUE, so callers test isLink
    // first and ask GetLastError only when it is false.
    if (isLink) {
        ::CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

}  // namespace

Status appendDurably(const std::filesystem::path& path, std::span<const std::uint8_t> content) {
    bool isLink = false;
    // FILE_APPEND_DATA without FILE_WRITE_DATA makes each write land at the end of the file, so no
    // seek is needed.
    const HANDLE h = openForWriting(path, FILE_APPEND_DATA, isLink);
    if (isLink) return detail::linkRefused(path);
    if (h == INVALID_HANDLE_VALUE) return appendError(path, ::GetLastError());
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < content.size()) {
        // WriteFile takes a DWORD length, so content goes out in pieces of at most 1 MiB: 2.5 MiB
        // takes three writes of 1, 1 and 0.5 MiB if each is complete. A shorter write only moves
        // done by w, and the next piece starts there.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
        DWORD w = 0;
        ok = ::WriteFile(h, content.data() + done, chunk, &w, nullptr) && w > 0;
        done += w;
    }
    // Empty content skips the loop but is still flushed.
    ok = ok && ::FlushFileBuffers(h);
    const DWORD err = ::GetLastError();
    ::CloseHandle(h);
    if (!ok) return appendError(path, err);
    return Ok{};
}

Status truncateDurably(const std::filesystem::path& path, std::uintmax_t size) {
    bool isLink = false;
    const HANDLE h = openForWriting(path, GENERIC_WRITE, isLink);
    if (isLink) return detail::linkRefused(path);
    if (h == INVALID_HANDLE_VALUE) return appendError(path, ::GetLastError());
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts at the current file pointer, so the move must come first. The chain stops
    // at the first failing call, which leaves its error code for GetLastError.
    const bool ok = ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(h) &&
                    ::FlushFileBuffers(h);
    const DWORD err = ::GetLastError();
    ::CloseHandle(h);
    if (!ok) return appendError(path, err);
    return Ok{};
}

}  // namespace varn
