#include "document/unit_document.h"

#include <algorithm>
#include <cassert>

#include "unitfile/file_access.h"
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

namespace {

// FNV-1a, 64 bits: enough to tell a changed file from the one read, not a guard against malice.
std::uint64_t contentHash(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

Status UnitDocument::load() {
    // The lock moves with the file: taken before the file is read, so that what is read is what
    // this editor alone may write.
    // A file the load refuses gets no lock file beside it.
    lockRefused_ = hasLoadableSize(unitFilePath) && !takeLock();
    auto loaded = loadUnitImage(unitFilePath);
    if (!loaded) {
        onDisk_.reset();
        replaceImage(std::nullopt);
        return Status(loaded.error());
    }
    const auto& bytes = loaded.value().bytes;
    onDisk_ = DiskStamp{unitFilePath, bytes.size(), contentHash(bytes)};
    replaceImage(std::move(loaded.value()));
    return Ok{};
}

Status UnitDocument::write() {
    assert(image_);
    // A write that cannot have the lock fails like any other write; only a load decides whether
    // the editor may write at all, so unwritten work keeps every command that could save it.
    if (!takeLock()) return Error{ErrorCode::WriteFailed, lock_.problem()};
    Status written = writeUnitImage(unitFilePath, *image_);
    if (written) onDisk_ = DiskStamp{unitFilePath, image_->size(), contentHash(image_->bytes)};
    return written;
}

bool UnitDocument::takeLock() {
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
    auto now = readWholeFile(unitFilePath, 0, kMaxUnitFileSize);
    if (!now) return false;
    return now.value().size() != onDisk_->size || contentHash(now.value()) != onDisk_->hash;
}

void UnitDocument::replaceRecord(int unit, std::span<const std::uint8_t> bytes) {
    assert(image_ && unit >= 0 && unit < kUnitCount && bytes.size() == kRecordSize);
    const auto target = image_->record(unit);
    if (std::equal(bytes.begin(), bytes.end(), target.begin())) return;
    DocumentChange change{DocumentChange::Kind::Record, unit,
                          std::vector<std::uint8_t>(target.begin(), target.end()),
                          std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    std::copy(bytes.begin(), bytes.end(), target.begin());
    announce(change);
}

void UnitDocument::replaceImage(std::optional<UnitFileImage> image) {
    const std::vector<std::uint8_t> none;
    const auto& before = image_ ? image_->bytes : none;
    const auto& after = image ? image->bytes : none;
    const bool same = image_.has_value() == image.has_value() && before == after;
    DocumentChange change{DocumentChange::Kind::Image, -1, same ? none : before,
                          same ? none : after};
    image_ = std::move(image);
    if (!same) announce(change);
}

void UnitDocument::setNationNames(const NationNames& names) {
    assert(image_);
    const auto header = image_->header();
    std::vector<std::uint8_t> before(header.begin(), header.end());
    storeNationNames(header, names);
    if (std::equal(before.begin(), before.end(), header.begin())) return;
    announce({DocumentChange::Kind::NationNames, -1, std::move(before),
              std::vector<std::uint8_t>(header.begin(), header.end())});
}

int UnitDocument::addListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void UnitDocument::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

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
