/*
 * Gathers document changes into named steps and moves those steps between two stacks for undo and
 * redo. While a step is open, add splits each change into parts and addPart merges them into
 * building_; the outermost end drops the parts that came to nothing and pushes the rest onto
 * done_. takeUndo and takeRedo only move a step across and return it; applying its bytes is left
 * to the caller.
 */
#include "document/change_history.h"

#include <algorithm>
#include <cassert>

#include "document/unit_document.h"

namespace varn {

// Only the outermost begin sets the name; a nested one just raises depth_, so each begin needs its
// own end.
void ChangeHistory::begin(std::string name) {
    if (depth_++ == 0) building_ = Step{std::move(name), {}};
}

void ChangeHistory::end() {
    assert(depth_ > 0);
    if (--depth_ > 0) return;
    // Parts changed and changed back within the step leave nothing to take back.
    std::erase_if(building_.parts, [](const Part& p) { return p.before == p.after; });
    if (building_.parts.empty()) return;
    // Reached only by a step with real changes, so an empty step leaves the undone steps available
    // for redo.
    undone_.clear();
    done_.push_back(std::move(building_));
    if (done_.size() > kLimit) done_.pop_front();
}

void ChangeHistory::addPart(std::size_t offset, const std::uint8_t* before,
                            const std::uint8_t* after, std::size_t size, Part::Of of) {
    if (std::equal(before, before + size, after)) return;
    auto& parts = building_.parts;
    // The kind counts as well as the offset: the header and the pending names both sit at offset
    // 0.
    auto it = std::find_if(parts.begin(), parts.end(), [of, offset](const Part& p) {
        return p.of == of && p.offset == offset;
    });
    if (it == parts.end()) {
        parts.push_back({of, offset, std::vector<std::uint8_t>(before, before + size), {}});
        it = parts.end() - 1;
    }
    // A part already there keeps its first before and takes the newest after: changes A to B and B
    // to C end as A to C.
    it->after.assign(after, after + size);
}

void ChangeHistory::add(const DocumentChange& change) {
    assert(open() && change.before.size() == change.after.size());
    switch (change.kind) {
        case DocumentChange::Kind::Record:
            addPart(recordOffset(change.unit), change.before.data(), change.after.data(),
                    kRecordSize);
            break;
        case DocumentChange::Kind::NationNames:
            addPart(0, change.before.data(), change.after.data(), kHeaderSize);
            break;
        case DocumentChange::Kind::PendingNames:
            addPart(0, change.before.data(), change.after.data(), change.after.size(),
                    Part::Of::PendingNames);
            break;
        case DocumentChange::Kind::Records:
            for (std::size_t i = 0; i < change.units.size(); ++i)
                addPart(recordOffset(change.units[i]), change.before.data() + i * kRecordSize,
                        change.after.data() + i * kRecordSize, kRecordSize);
            break;
        case DocumentChange::Kind::Image: {
            // Kept part by part, so that a step over the whole image holds only what it changed.
            const auto* before = change.before.data();
            const auto* after = change.after.data();
            addPart(0, before, after, kHeaderSize);
            for (int unit = 0; unit < kUnitCount; ++unit)
                addPart(recordOffset(unit), before + recordOffset(unit), after + recordOffset(unit),
                        kRecordSize);
            if (change.after.size() > kCompleteFileSize)
                addPart(kCompleteFileSize, before + kCompleteFileSize, after + kCompleteFileSize,
                        change.after.size() - kCompleteFileSize);
            break;
        }
    }
}

// Going through begin and end would start an empty step and clear undone_; here the last step is
// reopened with its name and parts, and the redo side stays as it was.
void ChangeHistory::amend(const DocumentChange& change) {
    if (open() || done_.empty()) return;
    building_ = std::move(done_.back());
    done_.pop_back();
    depth_ = 1;
    add(change);
    depth_ = 0;
    std::erase_if(building_.parts, [](const Part& p) { return p.before == p.after; });
    if (!building_.parts.empty()) done_.push_back(std::move(building_));
}

const ChangeHistory::Step& ChangeHistory::takeUndo() {
    assert(canUndo());
    // The returned reference points into undone_, so it holds only until the history next changes.
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return undone_.back();
}

const ChangeHistory::Step& ChangeHistory::takeRedo() {
    assert(canRedo());
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return done_.back();
}

void ChangeHistory::clear() {
    done_.clear();
    undone_.clear();
}

}  // namespace varn
