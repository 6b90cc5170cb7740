// What a write ended midway leaves, found and settled at the next open of the file.
#include "unitfile/interrupted_write.h"

#include <algorithm>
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

struct Copy {
    fs::path path;
    Bytes old;  // empty for a copy that was cut short while it was made
    std::string newHex;
    fs::file_time_type made;
};

bool isHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The copies this user made of the file that identity describes, in every folder a write keeps
// them in, oldest first.
std::vector<Copy> copiesOf(const fs::path& target, const FileIdentity& identity) {
    const std::string prefix = detail::recoveryCopyPrefix(target, identity);
    constexpr std::size_t kRest = 16 + 1 + 16 + 1 + 6;  // OLD-NEW-XXXXXX
    std::vector<Copy> found;
    std::vector<fs::path> seen;
    for (const fs::path& folder : detail::recoveryFolders(target)) {
        std::error_code ec;
        const fs::path place = fs::weakly_canonical(folder, ec);
        if (std::find(seen.begin(), seen.end(), place) != seen.end()) continue;
        seen.push_back(place);
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() != prefix.size() + kRest || !name.starts_with(prefix)) continue;
            const std::string_view rest = std::string_view(name).substr(prefix.size());
            if (!isHex(rest.substr(0, 16)) || rest[16] != '-' || !isHex(rest.substr(17, 16)) ||
                rest[33] != '-' || !detail::isOwnLeftover(it->path()))
                continue;
            Copy copy{it->path(), {}, std::string(rest.substr(17, 16)), {}};
            std::error_code timeError;
            copy.made = fs::last_write_time(copy.path, timeError);
            // Read as every file is, never through a link; whole only when it holds the content
            // its name gives.
            if (auto bytes = readWholeFile(copy.path, 0, kMaxCopy);
                bytes && detail::contentTag(bytes.value()) == rest.substr(0, 16))
                copy.old = std::move(bytes.value());
            found.push_back(std::move(copy));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Copy& a, const Copy& b) { return a.made < b.made; });
    return found;
}

// The first copy, oldest first, whose write left the file neither old nor new.
const Copy* mixedBy(const std::vector<Copy>& copies, const Bytes& now) {
    const std::string nowHex = detail::contentTag(now);
    for (const Copy& c : copies)
        if (!c.old.empty() && c.newHex != nowHex && c.old != now) return &c;
    return nullptr;
}

std::string copyPlace(const Copy& c) {
    std::error_code ec;
    const fs::path whole = fs::absolute(c.path, ec);
    return "書き込む前の内容は「" + displayName(ec ? c.path : whole.lexically_normal()) +
           "」に残してあります。";
}

// The file at target as it is now, with the copies of it; nothing when there are no copies (the
// file is then not read) or it cannot be read.
struct Found {
    IdentifiedBytes now;
    std::vector<Copy> copies;
};

// True when a folder a write keeps its copies in holds one named for a file of target's name:
// without one the file itself is not even opened.
bool anyCopyNamedFor(const fs::path& target) {
    std::string prefix = target.filename().string();
    prefix += ".before-write-";
    for (const fs::path& folder : detail::recoveryFolders(target)) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().starts_with(prefix)) return true;
    }
    return false;
}

std::optional<Found> lookFor(const fs::path& target) {
    if (!anyCopyNamedFor(target)) return std::nullopt;
    FileIdentity identity;
    if (!detail::readRegularFile(target, 0, 0, detail::ReadPart::Head, &identity)) return std::nullopt;
    std::vector<Copy> copies = copiesOf(target, identity);
    if (copies.empty()) return std::nullopt;
    auto now = readIdentifiedFile(target, 0, kMaxCopy);
    if (!now || !now.value().identity.sameFile(identity)) return std::nullopt;
    return Found{std::move(now.value()), std::move(copies)};
}

}  // namespace

Result<std::string> settleInterruptedWrite(const fs::path& path) {
    const fs::path target = resolveLinks(path);
    detail::removeStaleTemporaries(target);
    const auto found = lookFor(target);
    if (!found) return std::string();  // nothing to settle, or the read that follows says why
    std::string note;
    if (const Copy* mixed = mixedBy(found->copies, found->now.bytes)) {
        const auto put = writeIdentifiedFile(target, mixed->old, found->now.identity,
                                             found->now.bytes);
        if (!put)
            return Error{ErrorCode::WriteFailed,
                         "ファイル「" + displayName(path) +
                             "」は前回の書き込みが途中で終わったため、新しい内容と古い内容が混ざっています。" +
                             copyPlace(*mixed) + "\n" + put.error().message};
        note = "ファイル「" + displayName(path) +
               "」は前回の書き込みが途中で終わっていたため、その書き込みの前の内容に戻しました。";
    }
    // Whatever they were copies of, the file is now whole.
    for (const Copy& c : found->copies) {
        std::error_code ec;
        fs::remove(c.path, ec);
    }
    return note;
}

std::string interruptedWriteWarning(const fs::path& path) {
    const auto found = lookFor(resolveLinks(path));
    const Copy* mixed = found ? mixedBy(found->copies, found->now.bytes) : nullptr;
    if (!mixed) return {};
    return "ファイル「" + displayName(path) +
           "」は、前回の書き込みが途中で終わったか、いま書き込まれている最中で、新しい内容と古い内容が混ざっています。" +
           copyPlace(*mixed) + "書き込みのできる状態で開き直すと、書き込む前の内容に戻します。";
}

}  // namespace varn
