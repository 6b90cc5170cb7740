// What the shown unit and the unit list hold that the backup does not: the marks of the controls
// and of the list items, field by field through the layout table.
#include <algorithm>

#include "document/file_originals.h"
#include "editor/main_form.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_codec.h"
#include "unitfile/file_access.h"
#include "unitfile/sjis_codec.h"

namespace varn {
namespace {

constexpr const char* kMarksOff = "\n元の値との違いは表示しません。";
// Begins with the closing quotation mark, because the caller puts the opening one and the file's
// name in front.
constexpr const char* kChangedSinceSeen =
    "」は、前回開いた後にほかのプログラムによって変更されたか、置き換えられています。\n元の値は、初めて開いたときのこのファイルの内容です。";
constexpr const char* kNoBackupHint = "（バックアップがないため、元の値との違いは表示しません。）";

}  // namespace

// A field's value as the window shows it, in UTF-8.
std::string shownValueText(std::span<const std::uint8_t> record, const FieldDef& def) {
    const FieldValue v = decodeField(record, def);
    // Every listed encoding returns from inside the switch, so the empty text at the end is
    // reached only by a value outside those cases.
    switch (def.encoding) {
        case FieldEncoding::Text:
            return decodeSjis(std::string(v.text));
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
            return std::to_string(v.number);
        case FieldEncoding::StyleCode:
            return threeDigitCode(static_cast<int>(v.number));
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
        case FieldEncoding::WeaponType: {
            // A code without an item text still needs something visible, or the note and the
            // change list would show a blank value.
            std::string item = formatItemText(record, def);
            return item.empty() ? "（なし）" : item;
        }
        case FieldEncoding::Bit:
            return v.flag ? "チェックあり" : "チェックなし";
    }
    return {};
}

// Dereferences backupImage_ unchecked, so callers must test it first. The view ends when
// backupImage_ is reset or replaced.
std::span<const std::uint8_t> TVarn_Main::backupRecord(int unit) const {
    return std::span<const std::uint8_t>(*backupImage_).subspan(recordOffset(unit), kRecordSize);
}

// Looks only at fields bound to a control, whereas listChanges walks the whole layout. It does not
// test whether a document is loaded; that is left to its callers.
bool TVarn_Main::unitDiffersFromBackup(int unit) const {
    if (!backupImage_) return false;
    const auto now = document.record(unit);
    const auto was = backupRecord(unit);
    return std::any_of(bound_.begin(), bound_.end(), [&](const BoundField& f) {
        return !(decodeField(now, *f.def) == decodeField(was, *f.def));
    });
}

// An empty result means either that the values agree or that there is nothing to compare with;
// callers cannot tell which.
std::optional<std::string> TVarn_Main::backupValueIfChanged(int unit, const FieldDef& def) const {
    if (!backupImage_ || !document.loaded()) return std::nullopt;
    const auto was = backupRecord(unit);
    if (decodeField(document.record(unit), def) == decodeField(was, def)) return std::nullopt;
    return shownValueText(was, def);
}

void TVarn_Main::readBackupForMarks() {
    // Dropped first, so that every early return below leaves the marks off instead of comparing
    // with an earlier file's backup.
    backupImage_.reset();
    if (!document.loaded()) return;
    // What keeps the marks off is said once for each file.
    const bool noteDue = marksNotedFor_ != document.unitFilePath;
    // Remembers the path along with the message, so reading the same file again stays quiet.
    const auto note = [&](const std::string& text) {
        if (!noteDue) return;
        marksNotedFor_ = document.unitFilePath;
        platform_.notice(text);
    };
    // Without a settings path, backupPath keeps the value it already had and is tried as it
    // stands.
    if (!settingsPath.empty()) {
        // This file's own original and journal, beside the settings.
        auto found = findOriginal(settingsPath.parent_path(), document.unitFilePath,
                                  document.image().bytes, !readOnly());
        if (!found) {
            // Both paths are cleared together, so neither goes on pointing at another file's
            // original or journal.
            backupPath.clear();
            journalPath.clear();
            note(found.error().message + kMarksOff);
            return;
        }
        backupPath = found.value().original;
        journalPath = found.value().journal;
        // Goes straight to the platform instead of through note, so it does not use up the one
        // message per file: a failure to read the original further down is still told.
        if (found.value().changedSinceSeen)
            platform_.notice("ファイル「" + displayName(document.unitFilePath) + kChangedSinceSeen);
    }
    if (backupPath.empty()) return;
    if (!somethingExists(backupPath)) {
        // A backup never made is said in the list's hint only.
        if (!noteDue) return;
        // The hint is appended to, not replaced. Remembering the path keeps the line from being
        // added again each time this file is read.
        marksNotedFor_ = document.unitFilePath;
        ComboList& uno = list("Uno");
        uno.setHint(uno.hint() + "\n" + kNoBackupHint);
        return;
    }
    auto original = readOriginal(backupPath, document.image().size());
    if (original) {
        backupImage_ = std::move(original.value());
        return;
    }
    note(original.error().message + kMarksOff);
}

// Records the bytes on disk in the same folder that findOriginal searches. Without settings there
// is no such folder, and nothing is recorded.
void TVarn_Main::fileWritten() {
    if (!settingsPath.empty() && document.loaded())
        rememberSeen(settingsPath.parent_path(), document.unitFilePath, document.onDiskBytes());
}

std::string TVarn_Main::originalValueNote(int unit, const FieldDef& def) const {
    std::string note;
    if (const auto was = backupValueIfChanged(unit, def)) {
        note = "元の値: ";
        note += *was;
    }
    return note;
}

void TVarn_Main::showChangeMarks() {
    if (!document.loaded()) return;
    // Values typed but not yet confirmed are marked as the record they would make.
    const auto typed = unconfirmedRecord();
    // With no typed record the stored one is compared. With no backup every note comes out empty,
    // which clears marks left on the controls from before.
    if (!typed || !backupImage_) {
        for (const BoundField& f : bound_)
            f.control->setOriginal(originalValueNote(currentUnit, *f.def));
        return;
    }
    const auto was = backupRecord(currentUnit);
    for (const BoundField& f : bound_) {
        std::string note;
        // A typed value that equals the backup's again loses its mark at once, before it is
        // confirmed.
        if (!(decodeField(*typed, *f.def) == decodeField(was, *f.def)))
            note = "元の値: " + shownValueText(was, *f.def);
        f.control->setOriginal(std::move(note));
    }
}

// Without a backup the list receives an empty vector. followChangeMarks relies on this: its size
// test then fails for every unit, and no single mark is set.
void TVarn_Main::showListMarks() {
    std::vector<bool> marks;
    if (backupImage_ && document.loaded()) {
        marks.resize(kUnitCount);
        for (int unit = 0; unit < kUnitCount; ++unit)
            marks[static_cast<std::size_t>(unit)] = unitDiffersFromBackup(unit);
    }
    list("Uno").setMarks(std::move(marks));
}

void TVarn_Main::ChangesClick() {
    if (onShowChangeList) onShowChangeList();
}

void TVarn_Main::followChangeMarks(const DocumentChange& change) {
    showNationNames();
    // Pending names alter no record, so the marks of the units still hold.
    if (change.kind == DocumentChange::Kind::PendingNames) return;
    if (!document.loaded()) {
        backupImage_.reset();
        return;
    }
    // One changed record needs one list item compared anew, not all of them. The cast turns a
    // negative unit into a huge number, so the size test rejects that as well.
    if (change.kind == DocumentChange::Kind::Record) {
        std::vector<bool> marks = list("Uno").marks();
        if (static_cast<std::size_t>(change.unit) < marks.size()) {
            marks[static_cast<std::size_t>(change.unit)] = unitDiffersFromBackup(change.unit);
            list("Uno").setMarks(std::move(marks));
        }
        if (change.unit == currentUnit) showChangeMarks();
        return;
    }
    // Any other kind of change may touch many records, so everything is compared again.
    showListMarks();
    showChangeMarks();
}

}  // namespace varn
