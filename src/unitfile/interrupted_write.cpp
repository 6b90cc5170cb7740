// What a write ended midway leaves, found and settled at the next open of the file.
#include "unitfile/interrupted_write.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "unitfile/file_access.h"
#include "unitfile/file_access_detail.h"
#include "unitfile/unit_file_io.h"

namespace varn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file above the size of the largest data file is never read for this.
constexpr std::size_t kMaxCopy = kMaxUnitFileSize;

// A write takes at most this long from the copy of the old content to its last byte: a file
// changed later than that after its copy was made has been written again since.
constexpr auto kWriteTakesAtMost = std::chrono::minutes(1);

struct Copy {
    fs::path path;
    Bytes old;  // empty for a copy that was cut short while it was made, and for another's
    std::optional<Bytes> fresh;  // the new content the write kept beside its copy, when whole
    std::string oldHex, newHex;
    fs::file_time_type made;
    std::optional<std::string> otherUser;  // who made it, when it is not this user's
};

bool isHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The copies this user made of the file that identity describes, in every folder a write keeps
// them in, and those another user made beside the file, oldest first. Another's is never read.
std::vector<Copy> copiesOf(const fs::path& target, const FileIdentity& identity) {
    const std::string prefix = detail::recoveryCopyPrefix(target, identity);
    constexpr std::size_t kRest = 16 + 1 + 16 + 1 + 6;  // OLD-NEW-XXXXXX
    std::vector<Copy> found;
    std::vector<fs::path> seen;
    const std::vector<fs::path> folders = detail::recoveryFolders(target);
    for (const fs::path& folder : folders) {
        const bool besideTheFile = &folder == &folders.front();
        std::error_code ec;
        const fs::path place = fs::weakly_canonical(folder, ec);
        if (std::find(seen.begin(), seen.end(), place) != seen.end()) continue;
        seen.push_back(place);
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() != prefix.size() + kRest || !name.starts_with(prefix)) continue;
            const std::string_view rest = std::string_view(name).substr(prefix.size());
            if (!isHex(rest.substr(0, 16)) || rest[16] != '-' || !isHex(rest.substr(17, 16)) ||
                rest[33] != '-')
                continue;
            Copy copy{it->path(),
                      {},
                      std::nullopt,
                      std::string(rest.substr(0, 16)),
                      std::string(rest.substr(17, 16)),
                      {},
                      std::nullopt};
            if (!detail::isOwnLeftover(copy.path)) {
                copy.otherUser = besideTheFile ? detail::leftoverOwner(copy.path) : std::nullopt;
                if (!copy.otherUser) continue;
            }
            std::error_code timeError;
            copy.made = fs::last_write_time(copy.path, timeError);
            if (timeError) continue;
            // Read as every file is, never through a link; whole only when it holds the content
            // its name gives.
            if (!copy.otherUser) {
                if (auto bytes = readWholeFile(copy.path, 0, kMaxCopy);
                    bytes && detail::contentTag(bytes.value()) == copy.oldHex)
                    copy.old = std::move(bytes.value());
                const fs::path fresh = detail::newContentOf(copy.path);
                if (auto bytes = readWholeFile(fresh, 0, kMaxCopy);
                    bytes && detail::isOwnLeftover(fresh) &&
                    detail::contentTag(bytes.value()) == copy.newHex)
                    copy.fresh = std::move(bytes.value());
            }
            found.push_back(std::move(copy));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Copy& a, const Copy& b) { return a.made < b.made; });
    return found;
}

// The file at target as it is now, when it was last written, and the copies of it; nothing when
// there are no copies (the file is then not read) or it cannot be read.
struct Found {
    IdentifiedBytes now;
    fs::file_time_type written;
    std::vector<Copy> copies;
};

bool writtenSince(const Copy& c, const Found& f) {
    return f.written > c.made + kWriteTakesAtMost;
}

// True when now is what a write of fresh over old, ended anywhere, can leave: every byte the old
// or the new one at its place, the length one of theirs or between.
bool mixOf(const Bytes& now, const Bytes& old, const Bytes& fresh) {
    if (now.size() < std::min(old.size(), fresh.size()) ||
        now.size() > std::max(old.size(), fresh.size()))
        return false;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!(i < old.size() && now[i] == old[i]) && !(i < fresh.size() && now[i] == fresh[i]))
            return false;
    return true;
}

// True when the file was written again after the write that left this copy of the user's: it is
// no longer only what that write left. Judged by the new content kept beside the copy, else by
// the time.
bool writtenAgain(const Copy& c, const Found& f) {
    if (c.fresh) return !mixOf(f.now.bytes, c.old, *c.fresh);
    return writtenSince(c, f);
}

// The first of this user's copies, oldest first, whose write left the file neither old nor new.
const Copy* mixedBy(const Found& f) {
    const std::string nowHex = detail::contentTag(f.now.bytes);
    for (const Copy& c : f.copies)
        if (!c.otherUser && !c.old.empty() && c.newHex != nowHex && c.old != f.now.bytes) return &c;
    return nullptr;
}

// The first copy another user made whose write may have left the file neither old nor new, and
// after which the file was not written again.
const Copy* mixedByAnother(const Found& f) {
    const std::string nowHex = detail::contentTag(f.now.bytes);
    for (const Copy& c : f.copies)
        if (c.otherUser && c.oldHex != nowHex && c.newHex != nowHex && !writtenSince(c, f)) return &c;
    return nullptr;
}

std::string wholePath(const Copy& c) {
    std::error_code ec;
    const fs::path whole = fs::absolute(c.path, ec);
    return displayName(ec ? c.path : whole.lexically_normal());
}

std::string copyPlace(const Copy& c) {
    return "書き込む前の内容は「" + wholePath(c) + "」に残してあります。";
}

// What the user is told of a copy of this user's after which the file was written again: putting
// it back would undo that later write.
std::string writtenAgainNote(const fs::path& path, const Copy& c) {
    return "ファイル「" + displayName(path) +
           "」は、前回の書き込みが途中で終わった後に、さらに書き換えられています。途中で終わった書き込みの前の内容は「" +
           wholePath(c) + "」に残してあります（後の書き込みを消さないよう、書き戻してはいません）。";
}

// What the user is told of another user's copy: it is never used, only named.
std::string anothersWrite(const fs::path& path, const Copy& c) {
    return "ファイル「" + displayName(path) + "」は、" + *c.otherUser +
           " さんの書き込みが途中で終わったか、いま書き込まれている最中で、新しい内容と古い内容が混ざっているかもしれません。" +
           *c.otherUser + " さんが書き込む前の内容は「" + wholePath(c) +
           "」に残っています（ほかの人のコピーから書き戻すことはしません）。";
}

constexpr std::string_view kCopyMark = ".before-write-";

// True when a folder a write keeps its copies in holds one named for a file of target's name:
// without one the file itself is not even opened.
bool anyCopyNamedFor(const fs::path& target, CopyListing* listing) {
    std::string prefix = target.filename().string();
    prefix += kCopyMark;
    for (const fs::path& folder : detail::recoveryFolders(target)) {
        if (listing) {
            if (listing->anyNamed(folder, prefix)) return true;
            continue;
        }
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().starts_with(prefix)) return true;
    }
    return false;
}

std::optional<Found> lookFor(const fs::path& target, CopyListing* listing = nullptr) {
    if (!anyCopyNamedFor(target, listing)) return std::nullopt;
    FileIdentity identity;
    if (!detail::readRegularFile(target, 0, 0, detail::ReadPart::Head, &identity)) return std::nullopt;
    std::vector<Copy> copies = copiesOf(target, identity);
    if (copies.empty()) return std::nullopt;
    auto now = readIdentifiedFile(target, 0, kMaxCopy);
    if (!now || !now.value().identity.sameFile(identity)) return std::nullopt;
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(target, ec);
    if (ec) return std::nullopt;
    return Found{std::move(now.value()), written, std::move(copies)};
}

}  // namespace

bool CopyListing::anyNamed(const fs::path& folder, std::string_view prefix) {
    auto it = names_.find(folder);
    if (it == names_.end()) {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator dir(folder, ec), end; !ec && dir != end; dir.increment(ec)) {
            std::string name = dir->path().filename().string();
            if (name.find(kCopyMark) != std::string::npos) names.push_back(std::move(name));
        }
        it = names_.emplace(folder, std::move(names)).first;
    }
    return std::any_of(it->second.begin(), it->second.end(),
                       [prefix](const std::string& name) { return name.starts_with(prefix); });
}

Result<std::string> settleInterruptedWrite(const fs::path& path) {
    const fs::path target = resolveLinks(path);
    detail::removeStaleTemporaries(target);
    const auto found = lookFor(target);
    if (!found) return std::string();  // nothing to settle, or the read that follows says why
    const Copy* mixed = mixedBy(*found);
    // A copy after which the file was written again stays, with every other, and is named.
    if (mixed && writtenAgain(*mixed, *found)) return writtenAgainNote(path, *mixed);
    std::string note;
    if (mixed) {
        const auto put = writeIdentifiedFile(target, mixed->old, found->now.identity,
                                             found->now.bytes);
        if (!put)
            return Error{ErrorCode::WriteFailed,
                         "ファイル「" + displayName(path) +
                             "」は前回の書き込みが途中で終わったため、新しい内容と古い内容が混ざっています。" +
                             copyPlace(*mixed) + "\n" + put.error().message};
        note = "ファイル「" + displayName(path) +
               "」は前回の書き込みが途中で終わっていたため、その書き込みの前の内容に戻しました。";
    } else if (const Copy* another = mixedByAnother(*found)) {
        note = anothersWrite(path, *another);
    }
    // Whatever they were copies of, the file is now whole; another user's are theirs to remove.
    for (const Copy& c : found->copies) {
        if (c.otherUser) continue;
        std::error_code ec;
        fs::remove(detail::newContentOf(c.path), ec);
        fs::remove(c.path, ec);
    }
    return note;
}

std::string interruptedWriteWarning(const fs::path& path, CopyListing* listing) {
    const auto found = lookFor(resolveLinks(path), listing);
    if (!found) return {};
    if (const Copy* mixed = mixedBy(*found)) {
        if (writtenAgain(*mixed, *found)) return writtenAgainNote(path, *mixed);
        return "ファイル「" + displayName(path) +
               "」は、前回の書き込みが途中で終わったか、いま書き込まれている最中で、新しい内容と古い内容が混ざっています。" +
               copyPlace(*mixed) + "書き込みのできる状態で開き直すと、書き込む前の内容に戻します。";
    }
    if (const Copy* another = mixedByAnother(*found)) return anothersWrite(path, *another);
    return {};
}

}  // namespace varn
