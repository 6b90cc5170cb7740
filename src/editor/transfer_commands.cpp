// Carrying units between slots, running editors and users: the clipboard unit text, and the
// difference file and the patch against the open file's own original.
#include <algorithm>

#include "document/file_originals.h"
#include "editor/commands.h"
#include "editor/import_preview.h"
#include "editor/main_form.h"
#include "transfer/clipboard_text.h"
#include "transfer/difference_file.h"
#include "transfer/patch_file.h"
#include "transfer/unit_block.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"
#include "unitfile/path_text.h"

namespace varn {

// Ties the size of the clipboard record to that of the unit text, since the same record is
// formatted on copy and filled on paste. A change to one alone stops the build.
static_assert(kClipboardRecordSize == kUnitTextBytes);

namespace {

constexpr const char* kDamagedUnitText =
    "クリップボードのユニットデータが壊れているため、張り付けできませんでした。";
constexpr const char* kAskExport = "差分データの出力を行いますか？";
constexpr const char* kImported =
    "差分データをメモリ上に読み込みました。\n実際にゲームで使用する場合は、ユニットデータの書き込みを行ってください。\n（ユニットデータの書き込みを行わずに終了すると、このデータは反映されません。）";
constexpr const char* kNotImported = "\n差分データは読み込まれていません。";
constexpr const char* kNotExported = "\n差分ファイルは書き込まれていません。";
constexpr const char* kPatchImported =
    "パッチをメモリ上に読み込みました。\n実際にゲームで使用する場合は、ユニットデータの書き込みを行ってください。\n（ユニットデータの書き込みを行わずに終了すると、このデータは反映されません。）";
constexpr const char* kPatchNotImported = "\nパッチは読み込まれていません。";
constexpr const char* kPatchNotExported = "\nパッチは書き込まれていません。";

FileDialogOptions differenceDialog(const char* name) {
    return FileDialogOptions{name, "リアルタイムヴェルダリスユニットエディター差分ファイル|*.dsb",
                             "dsb", ""};
}

FileDialogOptions patchDialog(const char* name) {
    return FileDialogOptions{name, "リアルタイムヴェルダリスユニットエディターパッチ|*.json",
                             "json", ""};
}

// A pasted record over the target unit and the confirm that follows it, taken back as one.
void storePasted(TVarn_Main& form, int target, std::span<const std::uint8_t> record) {
    {
        const auto step =
            form.document.beginStep("ユニット " + std::to_string(target + 1) + " への張り付け");
        form.document.replaceRecord(target, record);
        form.sendEditEvent(EditEvent::Changed);
        form.showUnit(target);
        form.commitCurrentUnit();
    }
    form.sendEditEvent(EditEvent::Confirmed);
}

// A unit's text as copyUnitAsText writes it (or typed or posted so): its fields over the target's
// record, the bytes no field shows kept; any other text is not for this editor.
void pasteUnitBlock(TVarn_Main& form, Questions& questions, std::string_view text, int target) {
    std::vector<std::uint8_t> record(form.document.record(target).begin(),
                                     form.document.record(target).end());
    const UnitBlockResult r = parseUnitBlock(text, record);
    if (r.parse == UnitBlockParse::NotUnitBlock) return;
    if (r.parse == UnitBlockParse::Refused)
        return questions.error("クリップボードのユニットの文章を張り付けできませんでした。\n" +
                               r.reason);
    storePasted(form, target, record);
}

// Asks the file system instead of comparing names, so two spellings of one path match. An empty b,
// or a failed lookup such as for a target that does not exist yet, counts as different.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

std::optional<std::string> exportTargetRefusal(const TVarn_Main& form, const fs::path& target,
                                               std::string_view what) {
    if (!sameFile(target, form.backupPath) && !sameFile(target, form.document.unitFilePath))
        return std::nullopt;
    return "ファイル「" + displayName(target) +
           "」はバックアップまたはユニットデータのファイルです。" + std::string(what) +
           "の出力先には、別のファイルを指定してください。";
}

void copyUnit(TVarn_Main& form, Clipboard& clipboard, Questions& questions) {
    if (!form.document.loaded()) return;
    if (const auto refused = form.refusedNumber()) {
        questions.error(*refused);
        return;
    }
    form.commitUnit(std::span(form.ClipboardRecord).first(kRecordSize));
    clipboard.setClipboardText(formatUnitText(form.ClipboardRecord));
}

// The shown unit with the form's edits as a text to read and post, field by field.
void copyUnitAsText(TVarn_Main& form, Clipboard& clipboard, Questions& questions) {
    if (!form.document.loaded()) return;
    if (const auto refused = form.refusedNumber()) {
        questions.error(*refused);
        return;
    }
    const int unit = std::max(form.list("Uno").index(), 0);
    std::vector<std::uint8_t> record(form.document.record(unit).begin(),
                                     form.document.record(unit).end());
    form.commitUnit(record);
    clipboard.setClipboardText(formatUnitBlock(record, unit + 1));
}

void pasteUnit(TVarn_Main& form, Clipboard& clipboard, Questions& questions) {
    if (form.readOnly() || !form.document.loaded()) return;
    const std::optional<std::string> text = clipboard.clipboardText();
    if (!text) return;
    const int target = std::max(form.list("Uno").index(), 0);
    switch (parseUnitText(*text, form.ClipboardRecord)) {
        case UnitTextParse::NotUnitText:
            return pasteUnitBlock(form, questions, *text, target);
        case UnitTextParse::Damaged:
            questions.notice(kDamagedUnitText);
            return;
        case UnitTextParse::Decoded:
            break;
    }
    storePasted(form, target, std::span(form.ClipboardRecord).first(kRecordSize));
}

// The difference file is taken against the backup and shown as a list of changes first; the units
// chosen change on top of the edits in the window, as one step.
void importDifference(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                      ChoiceDialogs& choices) {
    // A read-only editor could never write what it imports.
    if (form.readOnly() || !form.document.loaded()) return;
    const std::optional<std::string> chosen =
        dialogs.openFileDialog(differenceDialog("OpenDialog2"));
    if (!chosen) return;

    // Both files are read in full before anything changes, so a refusal leaves all as it was.
    const std::size_t n = form.document.image().size();
    auto backup = readOriginal(form.backupPath, n);
    if (!backup) return questions.error(backup.error().message + kNotImported);
    auto difference = readFilePrefix(pathFromText(*chosen), n);
    if (!difference) return questions.error(difference.error().message + kNotImported);
    const auto patch =
        makePatch(backup.value(), *applyDifference(backup.value(), difference.value(), n));
    if (!patch) return questions.error(patch.error().message + kNotImported);
    // The list shows the changes over what the window holds: its edits are confirmed (or given
    // up) first, as before every command that leaves the unit.
    form.sendEditEvent(EditEvent::Leaving);
    importChanges(form, choices, questions, patch.value(), "差分データ読み込み",
                  "差分データの読み込み", kImported);
}

void importPatch(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                 ChoiceDialogs& choices) {
    if (form.readOnly() || !form.document.loaded()) return;
    const std::optional<std::string> chosen =
        dialogs.openFileDialog(patchDialog("OpenDialogPatch"));
    if (!chosen) return;
    const fs::path source = pathFromText(*chosen);
    auto bytes = readWholeFile(source, 0, kMaxPatchFileSize);
    if (!bytes) return questions.error(bytes.error().message + kPatchNotImported);
    const auto patch = readPatch(std::string_view(
        reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size()));
    if (!patch)
        return questions.error("ファイル「" + displayName(source) + "」: " + patch.error().message +
                               kPatchNotImported);
    form.sendEditEvent(EditEvent::Leaving);
    importChanges(form, choices, questions, patch.value(), "パッチ読み込み", "パッチの読み込み",
                  kPatchImported);
}

namespace {

// The changes against the backup as a patch, field by field: all of them, or those of some units.
void exportPatchOf(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                   const std::vector<int>* units) {
    if (form.readOnly() || !form.document.loaded()) return;
    form.sendEditEvent(EditEvent::Leaving);
    auto backup = readOriginal(form.backupPath, form.document.image().size());
    if (!backup) return questions.error(backup.error().message + kPatchNotExported);
    auto patch = makePatch(backup.value(), form.document.image().bytes);
    if (!patch) return questions.error(patch.error().message + kPatchNotExported);
    if (units) {
        std::erase_if(patch.value().entries, [&](const PatchEntry& e) {
            const bool ofUnit = e.place.kind == PatchPlace::Kind::Field ||
                                e.place.kind == PatchPlace::Kind::RecordByte;
            return !ofUnit ||
                   std::find(units->begin(), units->end(), e.place.index - 1) == units->end();
        });
        if (patch.value().entries.empty())
            return questions.notice(
                "選んだユニットにはバックアップから変わったところがないため、パッチは書き込みませんでした。");
    }
    if (patch.value().entries.empty())
        return questions.notice(
            "バックアップから変わったところがないため、パッチは書き込みませんでした。");
    savePatchFile(form, questions, dialogs, patch.value());
}

}  // namespace

void exportPatch(TVarn_Main& form, Questions& questions, FileDialogs& dialogs) {
    exportPatchOf(form, questions, dialogs, nullptr);
}

void exportUnitsPatch(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                      const std::vector<int>& units) {
    exportPatchOf(form, questions, dialogs, &units);
}

void savePatchFile(TVarn_Main& form, Questions& questions, FileDialogs& dialogs,
                   const Patch& patch) {
    const std::optional<std::string> chosen =
        dialogs.saveFileDialog(patchDialog("SaveDialogPatch"));
    if (!chosen) return;
    const fs::path target = pathFromText(*chosen);
    if (const auto refused = exportTargetRefusal(form, target, "パッチ"))
        return questions.error(*refused + kPatchNotExported);
    const std::string text = patchText(patch);
    const Status written = writeFileSafely(
        target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        Replace::CreateOrReplace);
    if (!written) questions.error(written.error().message + kPatchNotExported);
}

void exportDifference(TVarn_Main& form, Questions& questions, FileDialogs& dialogs) {
    if (form.readOnly() || !form.document.loaded()) return;
    if (!form.sendEditEvent(EditEvent::Leaving)) return;
    if (questions.askYesNo(kAskExport) == Answer::No) return;
    const std::optional<std::string> chosen =
        dialogs.saveFileDialog(differenceDialog("SaveDialog1"));
    if (!chosen) return;
    const fs::path target = pathFromText(*chosen);

    // The backup and the data file are what every difference is measured against and applied to.
    if (const auto refused = exportTargetRefusal(form, target, "差分ファイル"))
        return questions.error(*refused + kNotExported);
    auto backup = readOriginal(form.backupPath, form.document.image().size());
    if (!backup) return questions.error(backup.error().message + kNotExported);
    const Status written =
        writeFileSafely(target, *makeDifference(backup.value(), form.document.image().bytes),
                        Replace::CreateOrReplace);
    if (!written) questions.error(written.error().message + kNotExported);
}

void TVarn_Main::Copy1Click() {
    copyUnit(*this, platform_, platform_);
}
void TVarn_Main::CopyTextClick() {
    copyUnitAsText(*this, platform_, platform_);
}
void TVarn_Main::N1Click() {
    pasteUnit(*this, platform_, platform_);
}
void TVarn_Main::N5Click() {
    importDifference(*this, platform_, platform_, platform_);
}
void TVarn_Main::PatchImportClick() {
    importPatch(*this, platform_, platform_, platform_);
}
void TVarn_Main::PatchExportClick() {
    exportPatch(*this, platform_, platform_);
}
void TVarn_Main::N6Click() {
    exportDifference(*this, platform_, platform_);
}

}  // namespace varn
