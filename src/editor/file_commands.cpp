// Finding, loading, writing and reopening the unit data file, and its nation names.
#include "app/table_settings.h"
#include "document/unit_check.h"
#include "editor/commands.h"
#include "editor/main_form.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"
#include "unitfile/unit_file_io.h"

namespace varn {
namespace {

constexpr const char* kAskOverwriteChanged =
    "ユニットデータのファイルが、読み込んだ後に他のプログラムによって変更されています。上書きしますか？";

FileDialogOptions unitFileDialog(std::string initialPath) {
    return FileDialogOptions{
        "OpenDialog1",
        "リアルタイムヴェルダリスユニットデータ (Unit.vz4)|Unit.vz4|全てのファイル (*.*)|*.*",
        "vz4", std::move(initialPath)};
}

constexpr const char* kNotRead = "\nユニットデータを読み込めませんでした。";

// Whether the file at path may be opened, asked before anything of the open file is let go: a
// refused file is told, and one that plainly holds something else opens only on はい.
bool mayOpen(const std::filesystem::path& path, Questions& questions) {
    const auto image = loadUnitImage(path);
    if (!image) {
        questions.error(image.error().message + kNotRead);
        return false;
    }
    const auto findings = checkImage(image.value(), nullptr);
    if (!plainlyNotUnitData(findings)) return true;
    return questions.askYesNo(
               "ファイル「" + displayName(path) + "」は、ユニットデータではないようです（" +
               std::to_string(kUnitCount) + " 件のうち " +
               std::to_string(unitsWithForeignBytes(findings)) +
               " 件のユニットに、Shift-JIS で読めない文字か一覧にないコードがあります）。"
               "開きますか？") == Answer::Yes;
}

}  // namespace

bool TVarn_Main::locateUnitFile() {
    if (!document.unitFilePath.empty() && somethingExists(document.unitFilePath)) return true;
    platform_.notice("「リアルタイムヴェルダリス」のユニットデータファイルを選択してください。");
    // A file the editor would not open is neither remembered nor taken: the dialog comes again.
    std::optional<std::string> chosen;
    do {
        chosen = platform_.openFileDialog(unitFileDialog(chosen.value_or("")));
        if (!chosen) return false;
    } while (!mayOpen(pathFromText(*chosen), platform_));
    document.unitFilePath = pathFromText(*chosen);
    saveSettings();  // the choice survives even an abnormal end
    return true;
}

bool TVarn_Main::loadUnitFile() {
    const Status loaded = document.load();
    if (const auto& found = document.loadNotice(); !found.text.empty())
        found.problem ? platform_.error(found.text) : platform_.notice(found.text);
    readBackupForMarks();
    showListMarks();
    if (!loaded) {
        // Refused: the editor goes on without unit data, as when no file was chosen.
        list("Uno").setItems({});
        platform_.error(loaded.error().message + kNotRead);
        return false;
    }
    // Said once for each file: only the editor that holds a file may write it.
    if (!readOnlyInstance && !document.writable())
        platform_.notice(document.lockProblem() + "\n参照専用で開きました。");
    return true;
}

bool writeUnitData(TVarn_Main& form, Questions& questions) {
    UnitDocument& document = form.document;
    if (!document.loaded()) return false;
    // Another program's change to the file is never overwritten without a question; a No keeps
    // the image unwritten.
    const bool changed = document.changedOnDisk();
    if (changed && questions.askYesNo(kAskOverwriteChanged) != Answer::Yes) return false;
    document.setNationNames(document.nationNames());
    // Only what was asked about is overwritten: a file that changed again, or a link put in its
    // place, is refused.
    const Status written = document.write(changed);
    if (!written) {
        questions.error(written.error().message + "\nユニットデータは書き込まれていません。");
        return false;
    }
    if (form.journal) form.journal->restart();  // nothing is left to recover
    form.fileWritten();
    return true;
}

bool TVarn_Main::writeUnitFile() {
    return writeUnitData(*this, platform_);
}

void openUnitFile(TVarn_Main& form, Questions& questions, FileDialogs& dialogs) {
    // The file is chosen and looked at first: a cancelled dialog or a refused file changes
    // nothing. Then unfinished work is offered to be confirmed and written, as when the window
    // closes; キャンセル there, or a write that fails, keeps everything as it is.
    auto chosen = dialogs.openFileDialog(unitFileDialog(textOfPath(form.document.unitFilePath)));
    if (!chosen) return;
    const std::filesystem::path path = pathFromText(*chosen);
    if (!mayOpen(path, questions)) return;
    if ((form.pendingConfirm || form.pendingWrite) && !form.sendEditEvent(EditEvent::Closing))
        return;
    const std::filesystem::path before = form.document.unitFilePath;
    form.document.unitFilePath = path;
    auto load = [&form] {
        form.buildPictureCatalogue();
        if (!form.loadUnitFile()) return false;
        form.fillUnitList();
        form.list("Uno").setIndex(0);
        form.showUnit(0);
        return true;
    };
    // Changed since it was looked at and now refused: the file that was open is read again.
    if (!load() && !before.empty()) {
        form.document.unitFilePath = before;
        load();
    }
    form.sendEditEvent(EditEvent::Reset);
    // The questions are answered: the journal starts over on the file opened.
    if (form.journal) form.journal->restart();
    form.startJournal();
}

bool isEditorFileName(const std::filesystem::path& file) {
    std::string name = textOfPath(file.filename());
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto startsWith = [&](std::string_view s) { return name.starts_with(s); };
    return name == "KWCFG.DAT" || name == "KWTABLE.DAT" || startsWith("UNIT_VZ4") ||
           (startsWith(".") && name.ends_with(".LOCK")) ||
           name.find(".BEFORE-WRITE-") != std::string::npos;
}

namespace {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return !b.empty() && std::filesystem::equivalent(a, b, ec);
}

}  // namespace

void saveUnitFileAs(TVarn_Main& form, Questions& questions, FileDialogs& dialogs) {
    UnitDocument& document = form.document;
    if (form.readOnly() || !document.loaded()) return;
    // What the window holds unconfirmed is offered first, as before a write.
    if (!form.sendEditEvent(EditEvent::Leaving)) return;
    auto chosen = dialogs.saveFileDialog(FileDialogOptions{
        "SaveDialogUnit",
        "リアルタイムヴェルダリスユニットデータ (*.vz4)|*.vz4|全てのファイル (*.*)|*.*", "vz4",
        textOfPath(document.unitFilePath)});
    if (!chosen) return;
    const std::filesystem::path path = pathFromText(*chosen);
    // The open file itself, under whatever name: the write command's write, asking nothing more.
    if (sameFile(path, document.unitFilePath)) {
        if (writeUnitData(form, questions)) form.sendEditEvent(EditEvent::Reset);
        return;
    }
    // The editor's own files by their names, also where a link leads, and this folder's under
    // any other name.
    const std::filesystem::path table = form.settingsPath.empty()
                                            ? std::filesystem::path()
                                            : form.settingsPath.parent_path() / kTableSettingsName;
    if (isEditorFileName(path) || isEditorFileName(resolveLinks(path)) ||
        sameFile(path, form.settingsPath) || sameFile(path, table) ||
        sameFile(path, form.backupPath) || sameFile(path, form.journalPath)) {
        questions.error(
            "ファイル「" + displayName(path) +
            "」は、エディターが自分のために使うファイル（設定、元の値、変更の記録など）です。"
            "名前を付けて保存する先には、別のファイルを指定してください。"
            "\nユニットデータは書き込まれていません。");
        return;
    }
    document.setNationNames(document.nationNames());
    if (const Status written = document.writeAs(path); !written) {
        questions.error(written.error().message + "\nユニットデータは書き込まれていません。");
        return;
    }
    // Nothing is left to recover of the file that was open: the work is in the new one, which
    // from now on has the lock, its own original and journal, and is named by the settings.
    if (form.journal) form.journal->restart();
    form.fileWritten();
    form.readBackupForMarks();
    form.showListMarks();
    form.buildPictureCatalogue();
    form.showUnit(form.currentUnit);
    form.saveSettings();
    form.sendEditEvent(EditEvent::Reset);
    form.startJournal();
}

void TVarn_Main::SaveAs1Click() {
    saveUnitFileAs(*this, platform_, platform_);
}

void TVarn_Main::File1Click() {
    openUnitFile(*this, platform_, platform_);
}

void TVarn_Main::N2Click() {
    if (!document.loaded()) return;
    sendEditEvent(EditEvent::Writing);
}

void TVarn_Main::showNationNames() {
    const NationNames& names = document.nationNames();
    for (int k = 1; k <= kNationCount; ++k)
        check("Unat_" + std::to_string(k)).setCaption(names[static_cast<std::size_t>(k - 1)]);
}

}  // namespace varn
