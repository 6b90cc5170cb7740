/*
 * Keeps document changes that are not yet in the data file in a journal beside the original, and
 * reads them back after a crash. A header names the data file by path, size and hash, and entries
 * follow, each closed by its own hash. While running, the document's listener calls append, which
 * encodes the change and hands it to appendEntry. At recovery, readJournal collects the sound
 * entries, journalMatches tells whether they belong to the file on disk, the replay functions
 * rebuild the state from them, and resume cuts off what follows the last sound entry.
 */
#include "document/recovery_journal.h"

#include <algorithm>
#include <cstring>

#include "document/content_hash.h"
#include "unitfile/file_access.h"
#include "unitfile/file_append.h"

namespace varn {
namespace {

constexpr char kMagic[8] = {'V', 'A', 'R', 'N', 'J', 'R', 'N', 'L'};
// A path longer than this is no path of ours: the header is refused as damaged.
constexpr std::uint32_t kMaxPath = 64 * 1024;
// Larger than any image the document loads; bounds what a damaged length makes the reader hold.
constexpr std::uintmax_t kMaxJournal = 1u << 30;

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first on every machine: 0x01020304 is stored as 04 03 02 01, the order in which
// Reader::get puts it together again.
void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put64(Bytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A cursor over the journal's bytes. get and take do not check the length themselves, so has must
// be asked first; that also keeps at_ within the size, without which the subtraction in has would
// wrap round.
class Reader {
  public:
    explicit Reader(const Bytes& b) : b_(b) {}
    std::size_t at() const { return at_; }
    bool has(std::size_t n) const { return b_.size() - at_ >= n; }
    std::uint64_t get(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= std::uint64_t{b_[at_++]} << (8 * i);
        return v;
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        auto s = std::span(b_).subspan(at_, n);
        at_ += n;
        return s;
    }
    std::span<const std::uint8_t> from(std::size_t start) const {
        return std::span(b_).subspan(start, at_ - start);
    }

  private:
    const Bytes& b_;
    std::size_t at_ = 0;
};

std::string absoluteText(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::absolute(p, ec).lexically_normal().string();
}

// Magic, version, path length, path, size and hash of the base, then a hash over everything before
// it. readJournal takes the fields in this same order, so the two change together, with the
// version.
Bytes headerBytes(const FileStamp& base) {
    Bytes out(std::begin(kMagic), std::end(kMagic));
    put32(out, kJournalVersion);
    const std::string path = absoluteText(base.path);
    put32(out, static_cast<std::uint32_t>(path.size()));
    out.insert(out.end(), path.begin(), path.end());
    put64(out, base.size);
    put64(out, base.hash);
    put64(out, contentHash(out));
    return out;
}

// An entry of this kind holds a unit's record that is not confirmed, or no bytes when there is
// none any more. It has no DocumentChange kind of its own.
constexpr std::uint32_t kUnconfirmedKind = 5;

Bytes entryBytes(std::uint32_t kind, std::uint32_t unit, const Bytes& after) {
    Bytes out;
    put32(out, kind);
    put32(out, unit);
    put32(out, static_cast<std::uint32_t>(after.size()));
    out.insert(out.end(), after.begin(), after.end());
    put64(out, contentHash(out));
    return out;
}

Bytes entryBytes(const DocumentChange& change) {
    // These numbers are stored in the file, so a kind keeps its number. Records has none and would
    // fall through to 4, which is why append turns it into an image first.
    const std::uint32_t kind = change.kind == DocumentChange::Kind::Record        ? 1
                               : change.kind == DocumentChange::Kind::NationNames ? 2
                               : change.kind == DocumentChange::Kind::Image       ? 3
                                                                                  : 4;
    return entryBytes(
        kind,
        change.kind == DocumentChange::Kind::Record ? static_cast<std::uint32_t>(change.unit) : 0,
        change.after);
}

// The entry's kind and size fit the base, so that replaying it writes inside the image.
bool validEntry(DocumentChange::Kind kind, bool unconfirmed, int unit, std::uint64_t size,
                std::uint64_t baseSize) {
    if (unconfirmed) return unit >= 0 && unit < kUnitCount && (size == 0 || size == kRecordSize);
    switch (kind) {
        case DocumentChange::Kind::Record:
            return unit >= 0 && unit < kUnitCount && size == kRecordSize;
        case DocumentChange::Kind::NationNames:
            return size == kHeaderSize;
        case DocumentChange::Kind::Image:
            return size == baseSize;
        case DocumentChange::Kind::PendingNames:
            return size == kPackedNamesSize;
        case DocumentChange::Kind::Records:  // written as an image
            return false;
    }
    return false;
}

}  // namespace

Result<JournalContents> readJournal(const std::filesystem::path& path) {
    auto file = readWholeFile(path, 0, kMaxJournal);
    if (!file) return file.error();
    const Bytes& bytes = file.value();
    const Error damaged{ErrorCode::InvalidContent,
                        "ファイル「" + displayName(path) + "」は変更の記録として読めません。"};
    Reader r(bytes);
    // Sixteen bytes cover the magic (8), the version (4) and the path length (4).
    if (!r.has(16) || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return damaged;
    r.take(8);
    if (r.get(4) != kJournalVersion) return damaged;
    const auto pathSize = static_cast<std::uint32_t>(r.get(4));
    // The 24 bytes after the path are three 8-byte fields: base size, base hash and header hash.
    if (pathSize > kMaxPath || !r.has(std::size_t{pathSize} + 24)) return damaged;
    JournalContents j;
    const auto pathBytes = r.take(pathSize);
    j.base.path = std::string(pathBytes.begin(), pathBytes.end());
    j.base.size = static_cast<std::size_t>(r.get(8));
    j.base.hash = r.get(8);
    // Taken before the stored hash is read, since from ends at the cursor and would otherwise
    // include that hash.
    const std::uint64_t headerHash = contentHash(r.from(0));
    if (r.get(8) != headerHash) return damaged;

    j.wholeSize = r.at();
    // Stops at the first entry that does not prove sound, because the start of the next one can be
    // found only through its length. Fewer than 12 bytes at the end cannot hold an entry's head:
    // they make the journal torn but not damaged.
    while (r.has(12)) {
        j.damaged = true;  // until the entry proves whole or only cut short
        const std::size_t start = r.at();
        const auto kind = r.get(4);
        const auto unit = r.get(4);
        const auto size = r.get(4);
        if (kind < 1 || kind > kUnconfirmedKind) break;
        const bool unconfirmed = kind == kUnconfirmedKind;
        const auto entryKind = kind == 1   ? DocumentChange::Kind::Record
                               : kind == 2 ? DocumentChange::Kind::NationNames
                               : kind == 3 ? DocumentChange::Kind::Image
                                           : DocumentChange::Kind::PendingNames;
        // A stored unit too large for int turns negative in the cast and is refused for the kinds
        // that use it.
        if (!validEntry(entryKind, unconfirmed, static_cast<int>(unit), size, j.base.size)) break;
        // An append cut short leaves the start of a sound entry that runs past the end.
        if (!r.has(static_cast<std::size_t>(size) + 8)) {
            j.damaged = false;
            break;
        }
        const auto after = r.take(static_cast<std::size_t>(size));
        const std::uint64_t hash = contentHash(r.from(start));
        if (r.get(8) != hash) break;
        j.entries.push_back(JournalEntry{entryKind, static_cast<int>(unit),
                                         Bytes(after.begin(), after.end()), unconfirmed});
        j.wholeSize = r.at();
        j.damaged = false;
    }
    // Anything after the last sound entry counts, damaged or only cut short; wholeSize is the
    // length to give to resume.
    j.torn = j.wholeSize < bytes.size();
    return j;
}

// The image must be the one the journal's base describes: validEntry checked the sizes against
// that base, and nothing is checked again here. Entries go in file order, so later bytes win.
std::vector<std::uint8_t> replayJournal(std::vector<std::uint8_t> image,
                                        const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& e : entries) {
        if (e.unconfirmed) continue;
        switch (e.kind) {
            case DocumentChange::Kind::Record:
                std::copy(e.after.begin(), e.after.end(),
                          image.begin() + static_cast<std::ptrdiff_t>(recordOffset(e.unit)));
                break;
            case DocumentChange::Kind::NationNames:
                std::copy(e.after.begin(), e.after.end(), image.begin());
                break;
            case DocumentChange::Kind::Image:
                image = e.after;
                break;
            case DocumentChange::Kind::PendingNames:
            case DocumentChange::Kind::Records:  // never read: written as an image
                break;
        }
    }
    return image;
}

std::optional<NationNames> replayedNames(const std::vector<JournalEntry>& entries) {
    std::optional<NationNames> names;
    for (const JournalEntry& e : entries) {
        // Unconfirmed entries carry PendingNames as their kind, so without this test a unit's
        // record would be unpacked as names.
        if (e.unconfirmed) continue;
        if (e.kind == DocumentChange::Kind::PendingNames)
            names = unpackNationNames(e.after);
        else if (e.kind != DocumentChange::Kind::Record)
            names = nationNamesFromHeader(std::span(e.after).first(kHeaderSize));
    }
    return names;
}

// Only the last such entry counts: a record for unit 3 followed by an empty entry leaves nothing
// unconfirmed.
std::optional<UnconfirmedUnit> replayedUnconfirmed(const std::vector<JournalEntry>& entries) {
    std::optional<UnconfirmedUnit> last;
    for (const JournalEntry& e : entries) {
        if (!e.unconfirmed) continue;
        if (e.after.empty())
            last.reset();
        else
            last = UnconfirmedUnit{e.unit, e.after};
    }
    return last;
}

// All three must agree. Once the data file has been written or replaced with other bytes, the
// entries no longer fit it.
bool journalMatches(const JournalContents& journal, const FileStamp& onDisk) {
    return journal.base.path == absoluteText(onDisk.path) && journal.base.size == onDisk.size &&
           journal.base.hash == onDisk.hash;
}

RecoveryJournal::RecoveryJournal(UnitDocument& document, std::filesystem::path path)
    : document_(document), path_(std::move(path)) {
    // The listener holds this object's address, so the destructor has to remove it, and the
    // document must outlive the journal.
    listener_ = document_.addListener([this](const DocumentChange& c) { append(c); });
}

RecoveryJournal::~RecoveryJournal() {
    document_.removeListener(listener_);
}

// New entries must follow directly on a sound one, or readJournal would stop before reaching them.
// Once the tail is cut, started_ makes them join the existing file instead of beginning a new one.
Status RecoveryJournal::resume(std::uintmax_t wholeSize) {
    Status cut = truncateDurably(path_, wholeSize);
    started_ = cut.ok();
    return cut;
}

// Also lifts an earlier failure, so journaling is tried again. The next entry writes a new header
// from what lastOnDisk holds by then.
void RecoveryJournal::restart() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    started_ = false;
    failed_ = false;
    unconfirmed_.reset();
}

void RecoveryJournal::noteUnconfirmed(const std::optional<UnconfirmedUnit>& unconfirmed) {
    // An unchanged state adds no entry, so repeated calls do not make the file grow.
    if (unconfirmed == unconfirmed_ || !document_.lastOnDisk() || failed_) return;
    unconfirmed_ = unconfirmed;
    appendEntry(unconfirmed ? entryBytes(kUnconfirmedKind,
                                         static_cast<std::uint32_t>(unconfirmed->unit),
                                         unconfirmed->record)
                            : entryBytes(kUnconfirmedKind, 0, {}));
}

void RecoveryJournal::append(const DocumentChange& change) {
    if (change.origin == DocumentChange::Origin::Load) return restart();
    const auto& base = document_.lastOnDisk();
    // Without a file on disk there is no base for a header to name, and after a failure nothing
    // more is written until restart.
    if (!base || failed_) return;
    // Several records changed at once are kept as the whole image after them: one entry, replayed
    // whole or not at all.
    DocumentChange whole{DocumentChange::Kind::Image, -1, {}, {}};
    if (change.kind == DocumentChange::Kind::Records) whole.after = document_.image().bytes;
    appendEntry(entryBytes(change.kind == DocumentChange::Kind::Records ? whole : change));
}

// Both callers have checked that lastOnDisk holds a stamp, which the first entry needs for its
// header.
void RecoveryJournal::appendEntry(const Bytes& entry) {
    const auto& base = document_.lastOnDisk();
    Status written = Ok{};
    if (started_) {
        written = appendDurably(path_, entry);
    } else {
        // The header and the first entry appear together or not at all.
        Bytes first = headerBytes(*base);
        first.insert(first.end(), entry.begin(), entry.end());
        written = writeOwnFile(path_, first);
        started_ = written.ok();
    }
    if (!written) {
        // A failed append may have left part of an entry, and readJournal would not get past it to
        // later ones. Stopping here also means onFailure is called once, not for every change.
        failed_ = true;
        if (onFailure) onFailure(written.error());
    }
}

}  // namespace varn
