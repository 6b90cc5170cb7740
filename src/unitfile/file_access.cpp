// The file access that is the same on every system: the hooks, the names and reasons in
// messages, the size checks of a read. The system's own side is file_access_posix.cpp or
// file_access_windows.cpp.
#include "unitfile/file_access.h"

#include <algorithm>
#include <chrono>

#include "unitfile/file_access_detail.h"
#include "unitfile/path_text.h"
#include "unitfile/sha256.h"

namespace varn {

std::function<bool(std::size_t)> g_writeFaultHook;
WriteStepHook g_writeStepHook = nullptr;
fs::path g_recoveryFolder;

namespace detail {

void reached(WriteStep step) {
    if (g_writeStepHook) g_writeStepHook(step);
}

// The reason is joined directly to the closing bracket of the name, so each reason text starts
// with the particle (が, は, を) that continues the sentence.
Error fileError(ErrorCode code, const fs::path& path, const std::string& reason) {
    return Error{code, "ファイル「" + displayName(path) + "」" + reason};
}

std::string reasonText(SystemReason reason) {
    switch (reason) {
        case SystemReason::NotFound:
            return "が見つかりません。";
        case SystemReason::NoAccess:
            return "にアクセスする権限がありません。";
        case SystemReason::DiskFull:
            return "を書き込む空き容量がディスクにありません。";
        case SystemReason::ReadOnlyPlace:
            return "は読み取り専用の場所にあります。";
        case SystemReason::Folder:
            return "はフォルダーです。";
    }
    return {};
}

std::string otherReason(const std::string& systemWords) {
    std::string text = "を扱えませんでした（";
    text += systemWords;
    text += "）。";
    return text;
}

Error notRegularFile(const fs::path& path) {
    return fileError(ErrorCode::NotRegularFile, path, "は通常のファイルではありません。");
}

Error readOnlyFile(const fs::path& path) {
    return fileError(ErrorCode::WriteFailed, path, "は読み取り専用のため、書き換えられません。");
}

Error vanished(const fs::path& path) {
    return fileError(ErrorCode::Vanished, path,
                     "がなくなっています。新しく作ることはしませんでした。");
}

Error linkRefused(const fs::path& path) {
    return fileError(ErrorCode::IsLink, path,
                     "はリンクになっているため、書き込みませんでした。リンク先のファイルは変更していません。"
                     "このリンクは、ほかのだれかが置いたものかもしれません。");
}

// Shares the code IsLink with linkRefused but tells another story: here the path was read as a
// regular file earlier, and stillAsRead has now met a link there.
Error linkSwappedIn(const fs::path& path) {
    return fileError(ErrorCode::IsLink, path,
                     "は、読み込んだ後にリンクに置き換えられています。リンク先には書き込みませんでした。");
}

Error changedSinceRead(const fs::path& path) {
    return fileError(ErrorCode::ChangedOnDisk, path,
                     "は、読み込んだ後に他のプログラムによって変更されたか、別のファイルに置き換えられています。書き込みませんでした。");
}

Error replacedSinceChosen(const fs::path& path) {
    return fileError(
        ErrorCode::ChangedOnDisk, path,
        "は、コマンドを始めた後に別のファイルに置き換えられています。書き込みませんでした。");
}

Error cutShort(ErrorCode code, const fs::path& path) {
    return fileError(code, path, "を最後まで読めませんでした。");
}

Error folderNotWritable(const fs::path& target, const fs::path& folder) {
    return Error{ErrorCode::WriteFailed,
                 "ファイル「" + displayName(target) + "」を書き込めません。フォルダー「" +
                     displayName(folder) + "」に書き込む権限がありません。"};
}

// Decides how many bytes a read takes from the file's size. The minimum holds for both parts; the
// maximum refuses a Whole read but only shortens a Head read. With both limits 471, a file of 1000
// bytes gives 471 as Head and TooLarge as Whole, and one of 10 bytes is TooShort either way.
Result<std::size_t> bytesToRead(const fs::path& path, std::uintmax_t fileSize, std::size_t minSize,
                                std::size_t maxSize, ReadPart part) {
    const auto size = static_cast<std::size_t>(fileSize);
    if (size < minSize)
        return fileError(ErrorCode::TooShort, path,
                         "が短すぎます（" + std::to_string(size) + " バイト、必要なのは " +
                             std::to_string(minSize) + " バイト以上）。");
    if (part == ReadPart::Whole && size > maxSize)
        return fileError(ErrorCode::TooLarge, path,
                         "が大きすぎます（" + std::to_string(size) + " バイト）。");
    return part == ReadPart::Head ? std::min(size, maxSize) : size;
}

// A bare name such as "a.dat" has an empty parent path, which cannot be opened as a folder; "."
// stands for the same place.
fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::vector<fs::path> recoveryFolders(const fs::path& target) {
    std::vector<fs::path> folders{folderOf(target)};
    if (!g_recoveryFolder.empty()) folders.push_back(g_recoveryFolder);
    std::error_code ec;
    // The error_code overload keeps a system without a usable temporary folder from throwing; the
    // list then simply lacks that entry.
    const fs::path temp = fs::temp_directory_path(ec);
    if (!ec) folders.push_back(temp);
    return folders;
}

// Appends to the name itself, so "a.dat" becomes "a.dat.new"; the / operator would make a path
// inside it, and replacing the extension would lose ".dat".
fs::path newContentOf(const fs::path& copy) {
    fs::path path = copy;
    path += ".new";
    return path;
}

// The first 16 hex digits, 64 bits of the hash: short enough for a file name, and the same for
// equal content.
std::string contentTag(std::span<const std::uint8_t> content) {
    return sha256Hex(content).substr(0, 16);
}

// Ties a copy's name to one file, because files of the same name from different folders can have
// their copies in one shared folder. Only device and inode are hashed, so the prefix stays the
// same when the file's content changes. The colon keeps pairs apart: device 1, inode 23 gives
// "1:23", device 12, inode 3 gives "12:3".
std::string recoveryCopyPrefix(const fs::path& target, const FileIdentity& identity) {
    const std::string file = std::to_string(identity.device) + ":" + std::to_string(identity.inode);
    std::string prefix = target.filename().string();
    prefix += ".before-write-";
    prefix += contentTag(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    prefix += "-";
    return prefix;
}

void removeStaleTemporaries(const fs::path& target) {
    // A temporary younger than this may belong to a write going on now.
    constexpr auto kStaleAfter = std::chrono::minutes(10);
    // Built in the path's native string type, which is wide on Windows, so names are compared
    // without a conversion that could fail or alter them.
    const fs::path::string_type prefix =
        fs::path(".").native() + target.filename().native() + fs::path(".tmp-").native();
    constexpr std::size_t kRandomPart = 6;  // what mkstemp or the Windows write puts at the end
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    // Cleaning up is best effort: an error in opening or advancing the listing ends the loop
    // quietly and is not passed to the caller.
    for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        // The exact length matters as well as the prefix: for "a.dat" the prefix ".a.dat.tmp-" has
        // 11 characters, so only names of 17 match, and longer names that merely begin alike are
        // left alone.
        const fs::path::string_type name = it->path().filename().native();
        if (name.size() != prefix.size() + kRandomPart ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Has its own error variable, so that a file that vanishes during the scan is skipped
        // without ending the loop through ec. A time in the future gives a negative age, which
        // also counts as too young to remove.
        std::error_code timeError;
        const auto made = fs::last_write_time(it->path(), timeError);
        if (timeError || now - made < kStaleAfter) continue;
        removeOwnLeftover(it->path());
    }
}

// Reads the file again and compares identity and bytes. The expected size is the read's upper
// limit: if 100 bytes are expected, 101 fail as TooLarge, reported as a change, while 99 are read
// and then fail the comparison. The identity comes from the same read as the bytes, so both
// describe one file. sameFile leaves out the modification time, so a file merely touched still
// passes.
Status stillAsRead(const fs::path& path, const FileIdentity& expected,
                   std::span<const std::uint8_t> expectedContent) {
    FileIdentity now;
    auto bytes = readRegularFile(path, 0, expectedContent.size(), ReadPart::Whole, &now);
    if (!bytes) {
        if (bytes.error().code == ErrorCode::IsLink) return linkSwappedIn(path);
        if (bytes.error().code == ErrorCode::NotFound) return vanished(path);
        if (bytes.error().code == ErrorCode::TooLarge) return changedSinceRead(path);
        return bytes.error();
    }
    if (!now.sameFile(expected) ||
        !std::equal(bytes.value().begin(), bytes.value().end(), expectedContent.begin(),
                    expectedContent.end()))
        return changedSinceRead(path);
    return Ok{};
}

}  // namespace detail

std::string displayName(const fs::path& path) {
    return textOfPath(path);
}

// symlink_status looks at the entry itself; status would follow a link and report a dangling one
// as not found.
bool somethingExists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

fs::path resolveLinks(const fs::path& path) {
    if (!isLink(path)) return path;
    std::error_code ec;
    // canonical needs the final file to exist, so a dangling link ends in an error and the path is
    // returned as given.
    fs::path real = fs::canonical(path, ec);
    return ec ? path : real;
}

Status writeFileSafely(const fs::path& named, std::span<const std::uint8_t> content, Replace mode) {
    return detail::writeFile(named, content, mode, false);
}

// Differs from writeFileSafely in the last argument, which marks the program's own files, and in a
// fixed mode that creates a missing file.
Status writeOwnFile(const fs::path& path, std::span<const std::uint8_t> content) {
    return detail::writeFile(path, content, Replace::CreateOrReplace, true);
}

// Links are resolved first, so the identity taken is that of the file finally named. The read asks
// for 0 bytes as Head, which no file size can fail; it serves only to fill in the identity. When
// it fails, existing stays empty.
ChosenFile chooseFileToWrite(const fs::path& named) {
    ChosenFile chosen{resolveLinks(named), std::nullopt};
    FileIdentity identity;
    if (detail::readRegularFile(chosen.path, 0, 0, detail::ReadPart::Head, &identity))
        chosen.existing = identity;
    return chosen;
}

// Looks at the path again just before writing. A link is refused first, whether or not a file
// stood there at the choice, since chooseFileToWrite has already followed the user's own link.
// Identities are compared only if a file stood there, and by sameFile, so new content in the same
// file is no obstacle.
Status writeChosenFile(const ChosenFile& chosen, std::span<const std::uint8_t> content) {
    FileIdentity now;
    const auto there = detail::readRegularFile(chosen.path, 0, 0, detail::ReadPart::Head, &now);
    if (!there && there.error().code == ErrorCode::IsLink) return detail::linkRefused(chosen.path);
    if (chosen.existing) {
        if (!there) {
            if (there.error().code == ErrorCode::NotFound) return detail::vanished(chosen.path);
            return there.error();
        }
        if (!now.sameFile(*chosen.existing)) return detail::replacedSinceChosen(chosen.path);
    }
    // Hands the identity on as a pointer into chosen, valid for the length of this call; null says
    // that no file was identified at the choice.
    return detail::writeChosen(chosen.path, content, chosen.existing ? &*chosen.existing : nullptr);
}

bool isLink(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(path, ec);
}

Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::size_t minSize,
                                                std::size_t maxSize) {
    return detail::readRegularFile(path, minSize, maxSize, detail::ReadPart::Whole);
}

Result<IdentifiedBytes> readIdentifiedFile(const fs::path& path, std::size_t minSize,
                                           std::size_t maxSize) {
    IdentifiedBytes read;
    // One call fills both the bytes and the identity; a separate lookup of the identity could
    // describe a file put there in between.
    auto bytes =
        detail::readRegularFile(path, minSize, maxSize, detail::ReadPart::Whole, &read.identity);
    if (!bytes) return bytes.error();
    read.bytes = std::move(bytes.value());
    return read;
}

Result<std::vector<std::uint8_t>> readFilePrefix(const fs::path& path, std::size_t n) {
    // n is both minimum and maximum, so the result has exactly n bytes or is an error;
    // readFileHead passes 0 as the minimum and may return fewer, even none.
    return detail::readRegularFile(path, n, n, detail::ReadPart::Head);
}

Result<std::vector<std::uint8_t>> readFileHead(const fs::path& path, std::size_t n) {
    return detail::readRegularFile(path, 0, n, detail::ReadPart::Head);
}

}  // namespace varn
