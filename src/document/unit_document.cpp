#include "document/unit_document.h"

#include <algorithm>
#include <cassert>

#include "document/content_hash.h"
#include "unitfile/file_access.h"
#include "unitfile/interrupted_write.h"
#include "unitfile/unit_file_io.h"

namespace varn {

const UnitFileImage& UnitDocument::image() const {
    assert(image_);
    return *image_;
}

std::span<const std::uint8_t> UnitDocument::record(int unit) const {
    assert(image_ && unit >= 0 && unit < kUnitCount);
    return image_->record(unit);
}

Status UnitDocument::load() {
    // The lock moves with the file: taken before the file is read, so that what is read is what
    // this editor alone may write.
    // A file the load refuses gets no lock file beside it.
    lockRefused_ = hasLoadableSize(unitFilePath) && !takeLock();
    // A link named is followed now, as chosen; a link put in the file's place later never is.
    filePath_ = resolveLinks(unitFilePath);
    // A write of this file that ended midway is put right before the read, by the editor that
    // may write it; one that may not is told.
    loadNotice_ = {};
    if (lock_.held() && lockedPath_ == unitFilePath && !lockRefused_) {
        auto settled = settleInterruptedWrite(filePath_);
        loadNotice_ = settled ? LoadNotice{settled.value(), false}
                              : LoadNotice{settled.error().message, true};
        if (settled && !settled.value().empty()) lock_.follow(filePath_);
    } else {
        loadNotice_ = {interruptedWriteWarning(filePath_), true};
    }
    auto loaded = readIdentifiedFile(filePath_, kCompleteFileSize, kMaxUnitFileSize);
    loading_ = true;
    if (!loaded) {
        onDisk_.reset();
        diskBytes_.clear();
        replaceImage(std::nullopt);
    } else {
        identity_ = loaded.value().identity;
        replaceImage(UnitFileImage{std::move(loaded.value().bytes)});
        stampDisk();
    }
    // The same bytes read again announce nothing, but names renamed since are given up as well.
    if (std::any_of(renamed_.begin(), renamed_.end(), [](const auto& r) { return r.has_value(); })) {
        const NationNames held = nationNames();
        renamed_ = {};
        made({DocumentChange::Kind::PendingNames, -1, packNationNames(held),
              packNationNames(nationNames()), DocumentChange::Origin::Load});
    }
    loading_ = false;
    history_.clear();  // even when the same bytes were read again
    return loaded ? Status(Ok{}) : Status(loaded.error());
}

Status UnitDocument::write(bool overwriteChanged) {
    assert(image_);
    // A write that cannot have the lock fails like any other write; only a load decides whether
    // the editor may write at all, so unwritten work keeps every command that could save it.
    if (!takeLock()) return Error{ErrorCode::WriteFailed, lock_.problem()};
    if (!onDisk_ || onDisk_->path != unitFilePath) {
        Status written = writeUnitImage(unitFilePath, *image_);
        if (written) {
            filePath_ = resolveLinks(unitFilePath);
            stampDisk();
        }
        return written;
    }
    FileIdentity expected = identity_;
    std::vector<std::uint8_t> held;
    std::span<const std::uint8_t> expectedContent = diskBytes_;
    if (overwriteChanged) {
        auto now = readIdentifiedFile(filePath_, 0, kMaxUnitFileSize);
        if (!now) return now.error();
        expected = now.value().identity;
        held = std::move(now.value().bytes);
        expectedContent = held;
    }
    auto written = writeIdentifiedFile(filePath_, image_->bytes, expected, expectedContent);
    if (!written) return written.error();
    identity_ = written.value();
    stampDisk();
    // A replacement is a new file: the lock goes with it.
    lock_.follow(filePath_);
    return Ok{};
}

Status UnitDocument::writeAs(const std::filesystem::path& path) {
    assert(image_);
    // The new file's lock first, so that a file another editor holds is refused with nothing
    // written; the open file's lock is kept until the new one is written.
    FileLock lock = FileLock::take(path);
    if (!lock.held()) return Error{ErrorCode::WriteFailed, lock.problem()};
    if (Status written = writeFileSafely(path, image_->bytes, Replace::CreateOrReplace); !written)
        return written;
    // The file written is the open one from now on: its lock, its identity.
    const std::filesystem::path file = resolveLinks(path);
    lock.follow(file);
    auto now = readIdentifiedFile(file, 0, kMaxUnitFileSize);
    lock_ = std::move(lock);
    lockedPath_ = path;
    lockRefused_ = false;
    unitFilePath = path;
    filePath_ = file;
    if (now) identity_ = now.value().identity;
    stampDisk();
    return Ok{};
}

void UnitDocument::stampDisk() {
    diskBytes_ = image_->bytes;
    onDisk_ = FileStamp{unitFilePath, diskBytes_.size(), contentHash(diskBytes_)};
}

// Compares memory with memory and does not read the file; changedOnDisk does that. The path is
// compared because unitFilePath is public: once it is pointed elsewhere, this is false until a
// load or write there.
bool UnitDocument::matchesDisk() const {
    return image_ && onDisk_ && onDisk_->path == unitFilePath && image_->bytes == diskBytes_;
}

bool UnitDocument::takeLock() {
    // A lock already held for this path is kept. After a refusal held() is false, so the next call
    // tries again even though lockedPath_ is set.
    if (!lock_.held() || lockedPath_ != unitFilePath) {
        lock_ =
            FileLock();  // the old file's lock goes first: reopening the same file takes it back
        lock_ = FileLock::take(unitFilePath);
        lockedPath_ = unitFilePath;
    }
    return lock_.held();
}

bool UnitDocument::changedOnDisk() const {
    if (!onDisk_ || onDisk_->path != unitFilePath) return false;
    auto now = readIdentifiedFile(filePath_, 0, kMaxUnitFileSize);
    if (!now) return false;
    return !now.value().identity.sameFile(identity_) || now.value().bytes != diskBytes_;
}

void UnitDocument::replaceRecord(int unit, std::span<const std::uint8_t> bytes) {
    assert(image_ && unit >= 0 && unit < kUnitCount && bytes.size() == kRecordSize);
    // A view into the image, not a copy: the old bytes must be copied into the change before they
    // are overwritten.
    const auto target = image_->record(unit);
    if (std::equal(bytes.begin(), bytes.end(), target.begin())) return;
    DocumentChange change{DocumentChange::Kind::Record, unit,
                          std::vector<std::uint8_t>(target.begin(), target.end()),
                          std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    std::copy(bytes.begin(), bytes.end(), target.begin());
    made(change);
}

void UnitDocument::replaceRecords(std::span<const RecordReplacement> records) {
    assert(image_);
    // Pointers into the caller's span, so that sorting leaves the caller's order alone and copies
    // no record.
    std::vector<const RecordReplacement*> changed;
    for (const RecordReplacement& r : records) {
        assert(r.unit >= 0 && r.unit < kUnitCount && r.bytes.size() == kRecordSize);
        const auto target = image_->record(r.unit);
        if (!std::equal(r.bytes.begin(), r.bytes.end(), target.begin())) changed.push_back(&r);
    }
    if (changed.empty()) return;
    std::sort(changed.begin(), changed.end(),
              [](const auto* a, const auto* b) { return a->unit < b->unit; });
    DocumentChange change{DocumentChange::Kind::Records, -1, {}, {}};
    for (const RecordReplacement* r : changed) {
        // Sorting puts equal units side by side, so comparing with the last one finds a duplicate.
        // For units 7, 2 and 5, where 5 is unchanged, units becomes {2, 7} and the bytes of 7
        // start at 471 in before and after.
        assert(change.units.empty() || change.units.back() != r->unit);
        const auto target = image_->record(r->unit);
        change.units.push_back(r->unit);
        change.before.insert(change.before.end(), target.begin(), target.end());
        change.after.insert(change.after.end(), r->bytes.begin(), r->bytes.end());
        std::copy(r->bytes.begin(), r->bytes.end(), target.begin());
    }
    made(change);
}

void UnitDocument::replaceImage(std::optional<UnitFileImage> image) {
    const std::vector<std::uint8_t> none;
    const auto& before = image_ ? image_->bytes : none;
    const auto& after = image ? image->bytes : none;
    // Having no image differs from having an empty one, although both give empty bytes here.
    const bool same = image_.has_value() == image.has_value() && before == after;
    // An image that appears, goes or changes its size is a new base, never a step back.
    const bool newBase =
        loading_ || image_.has_value() != image.has_value() || before.size() != after.size();
    // Copies both images before the move below, as before and after refer to the bytes of image_
    // and image.
    DocumentChange change{DocumentChange::Kind::Image, -1, same ? none : before,
                          same ? none : after,
                          newBase ? DocumentChange::Origin::Load : DocumentChange::Origin::Edit};
    image_ = std::move(image);
    if (!same) made(change);
}

void UnitDocument::setNationNames(const NationNames& names) {
    assert(image_);
    const auto header = image_->header();
    std::vector<std::uint8_t> before(header.begin(), header.end());
    // Writes straight into the image through header, so whether anything changed can only be told
    // afterwards, against the copy.
    storeNationNames(header, names);
    if (std::equal(before.begin(), before.end(), header.begin())) return;
    made({DocumentChange::Kind::NationNames, -1, std::move(before),
          std::vector<std::uint8_t>(header.begin(), header.end())});
}

void UnitDocument::renameNations(const NationNames& names) {
    const NationNames held = nationNames();
    if (names == held) return;
    // The change holds each name as a slot can (16 bytes); the document keeps them as given.
    made({DocumentChange::Kind::PendingNames, -1, packNationNames(held), packNationNames(names)},
         &names);
}

NationNames UnitDocument::nationNames() const {
    NationNames names = image_ ? nationNamesFromHeader(image_->header()) : NationNames{};
    for (std::size_t k = 0; k < names.size(); ++k)
        if (renamed_[k]) names[k] = *renamed_[k];
    return names;
}

void UnitDocument::followNames(const DocumentChange& change, const NationNames* exact) {
    using Kind = DocumentChange::Kind;
    if (change.kind == Kind::PendingNames) {
        const NationNames names = exact ? *exact : unpackNationNames(change.after);
        const NationNames header = image_ ? nationNamesFromHeader(image_->header()) : NationNames{};
        for (std::size_t k = 0; k < names.size(); ++k)
            renamed_[k] = names[k] == header[k] ? std::nullopt : std::optional(names[k]);
        return;
    }
    if (change.origin == DocumentChange::Origin::Load) {
        renamed_ = {};
        return;
    }
    if (change.kind != Kind::NationNames && change.kind != Kind::Image) return;
    if (change.before.size() < kHeaderSize || change.after.size() < kHeaderSize) return;
    // Only the slots the header changed in take its names; the others keep their renames.
    const NationNames was = nationNamesFromHeader(std::span(change.before).first(kHeaderSize));
    const NationNames now = nationNamesFromHeader(std::span(change.after).first(kHeaderSize));
    for (std::size_t k = 0; k < now.size(); ++k)
        if (was[k] != now[k]) renamed_[k].reset();
}

void UnitDocument::made(const DocumentChange& change, const NationNames* exactNames) {
    if (change.origin == DocumentChange::Origin::Load)
        history_.clear();
    else if (history_.open())
        history_.add(change);
    else if (change.origin == DocumentChange::Origin::Edit)
        history_.amend(change);
    followNames(change, exactNames);
    announce(change);
}

// The step ends when the returned scope is destroyed, so the scope must be kept for as long as
// changes belong to it, and the document must outlive it.
UnitDocument::StepScope UnitDocument::beginStep(std::string name) {
    history_.begin(std::move(name));
    return StepScope(*this);
}

std::optional<DocumentChange> UnitDocument::undo() {
    // Refused while a step is open, because its changes are still being collected and are not yet
    // on the done list.
    if (!image_ || !history_.canUndo() || history_.open()) return std::nullopt;
    return take(history_.takeUndo(), true);
}

std::optional<DocumentChange> UnitDocument::redo() {
    if (!image_ || !history_.canRedo() || history_.open()) return std::nullopt;
    return take(history_.takeRedo(), false);
}

std::optional<DocumentChange> UnitDocument::take(const ChangeHistory::Step& step, bool back) {
    using Kind = DocumentChange::Kind;
    auto& bytes = image_->bytes;
    DocumentChange change{Kind::Image,
                          -1,
                          {},
                          {},
                          back ? DocumentChange::Origin::Undo : DocumentChange::Origin::Redo};
    // The names a write would store are handed back on their own; the rest is one change.
    std::vector<const ChangeHistory::Part*> parts;
    const ChangeHistory::Part* names = nullptr;
    for (const auto& p : step.parts) {
        if (p.of == ChangeHistory::Part::Of::PendingNames)
            names = &p;
        else
            parts.push_back(&p);
    }
    auto namesChange = [&] {
        return DocumentChange{Kind::PendingNames, -1, back ? names->after : names->before,
                              back ? names->before : names->after, change.origin};
    };
    auto announceNames = [&] {
        if (!names) return;
        const DocumentChange renamed = namesChange();
        followNames(renamed);
        announce(renamed);
    };
    if (parts.empty()) {
        announceNames();
        return namesChange();
    }
    const auto& only = *parts.front();
    const bool onePart = parts.size() == 1;
    if (onePart && only.offset == 0 && only.before.size() == kHeaderSize) {
        change.kind = Kind::NationNames;
    } else if (onePart && only.offset >= kHeaderSize && only.offset < kCompleteFileSize &&
               only.before.size() == kRecordSize) {
        change.kind = Kind::Record;
        change.unit = static_cast<int>((only.offset - kHeaderSize) / kRecordSize);
    }
    if (change.kind == Kind::Image) change.before = bytes;
    auto put = [&](const ChangeHistory::Part* p) {
        const auto& from = back ? p->before : p->after;
        assert(p->offset + from.size() <= bytes.size());
        std::copy(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(p->offset));
    };
    if (back)
        std::for_each(parts.rbegin(), parts.rend(), put);
    else
        std::for_each(parts.begin(), parts.end(), put);
    if (change.kind == Kind::Image) {
        change.after = bytes;
    } else {
        change.before = back ? only.after : only.before;
        change.after = back ? only.before : only.after;
    }
    followNames(change);
    announce(change);
    announceNames();
    return change;
}

// Ids count up and are not reused, so an old id cannot remove a newer listener.
int UnitDocument::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void UnitDocument::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Bytes set through this bypass made, so neither the history nor a journal knows of them.
UnitFileImage& UnitDocument::imageForSetup() {
    assert(image_);
    return *image_;
}

void UnitDocument::announce(const DocumentChange& change) const {
    // A listener may add or remove listeners; this change still reaches those there now.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(change);
}

}  // namespace varn
