// Carrying units between slots, running editors and users: the clipboard unit text and the
// difference file against the backup.
#include <algorithm>

#include "editor/main_form.h"
#include "transfer/clipboard_text.h"
#include "transfer/difference_file.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"

namespace varn {

static_assert(kClipboardRecordSize == kUnitTextBytes);

namespace {

constexpr const char* kDamagedUnitText =
    "クリップボードのユニットデータが壊れているため、張り付けできませんでした。";
constexpr const char* kAskExport = "差分データの出力を行いますか？";
constexpr const char* kAskImport =
    "差分データの入力を行いますか？\n（差分データを取り込むと、現在編集中のデータは全て失われます。）";
constexpr const char* kImported =
    "差分データをメモリ上に読み込みました。\n実際にゲームで使用する場合は、ユニットデータの書き込みを行ってください。\n（ユニットデータの書き込みを行わずに終了すると、このデータは反映されません。）";
constexpr const char* kNotImported = "\n差分データは読み込まれていません。";
constexpr const char* kNotExported = "\n差分ファイルは書き込まれていません。";

FileDialogOptions differenceDialog(const char* name) {
    return FileDialogOptions{name, "リアルタイムヴェルダリスユニットエディター差分ファイル|*.dsb",
                             "dsb", ""};
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

void TVarn_Main::Copy1Click() {
    if (!document.loaded()) return;
    commitUnit(std::span(ClipboardRecord).first(kRecordSize));
    platform_.setClipboardText(formatUnitText(ClipboardRecord));
}

void TVarn_Main::N1Click() {
    if (readOnlyInstance || !document.loaded()) return;
    const std::optional<std::string> text = platform_.clipboardText();
    if (!text) return;
    switch (parseUnitText(*text, ClipboardRecord)) {
        case UnitTextParse::NotUnitText:
            return;
        case UnitTextParse::Damaged:
            platform_.notice(kDamagedUnitText);
            return;
        case UnitTextParse::Decoded:
            break;
    }
    const int target = std::max(list("Uno").index(), 0);
    document.replaceRecord(target, std::span(ClipboardRecord).first(kRecordSize));
    sendEditEvent(EditEvent::Changed);
    showUnit(target);
    commitCurrentUnit();
    sendEditEvent(EditEvent::Confirmed);
}

void TVarn_Main::N5Click() {
    // A read-only editor could never write what it imports.
    if (readOnlyInstance || !document.loaded()) return;
    if (platform_.askYesNo(kAskImport) == Answer::No) return;
    const std::optional<std::string> chosen =
        platform_.openFileDialog(differenceDialog("OpenDialog2"));
    if (!chosen) return;

    // Both files are read in full before anything changes, so a refusal leaves all as it was.
    const std::size_t n = document.image().size();
    auto backup = readFilePrefix(backupPath, n);
    if (!backup) return platform_.error(backup.error().message + kNotImported);
    auto difference = readFilePrefix(*chosen, n);
    if (!difference) return platform_.error(difference.error().message + kNotImported);
    document.replaceImage(UnitFileImage{*applyDifference(backup.value(), difference.value(), n)});

    setNationCaptions(nationNamesFromHeader(document.image().header()));
    fillUnitList();
    list("Uno").setIndex(0);
    showUnit(0);
    sendEditEvent(EditEvent::Changed);
    sendEditEvent(EditEvent::Confirmed);
    platform_.notice(kImported);
}

void TVarn_Main::N6Click() {
    if (readOnlyInstance || !document.loaded()) return;
    sendEditEvent(EditEvent::Leaving);
    if (platform_.askYesNo(kAskExport) == Answer::No) return;
    const std::optional<std::string> chosen =
        platform_.saveFileDialog(differenceDialog("SaveDialog1"));
    if (!chosen) return;
    const fs::path target = *chosen;

    // The backup and the data file are what every difference is measured against and applied to.
    if (sameFile(target, backupPath) || sameFile(target, document.unitFilePath))
        return platform_.error(
            "ファイル「" + displayName(target) +
            "」はバックアップまたはユニットデータのファイルです。差分ファイルの出力先には、別のファイルを指定してください。" +
            kNotExported);
    auto backup = readFilePrefix(backupPath, document.image().size());
    if (!backup) return platform_.error(backup.error().message + kNotExported);
    const Status written = writeFileSafely(
        target, *makeDifference(backup.value(), document.image().bytes), Replace::CreateOrReplace);
    if (!written) platform_.error(written.error().message + kNotExported);
}

}  // namespace varn
