// Finding, loading, writing and reopening the unit data file, and its nation names.
#include "editor/main_form.h"
#include "unitfile/file_access.h"
#include "unitfile/unit_file_io.h"

namespace varn {
namespace {

FileDialogOptions unitFileDialog(std::string initialPath) {
    return FileDialogOptions{
        "OpenDialog1",
        "リアルタイムヴェルダリスユニットデータ (Unit.vz4)|Unit.vz4|全てのファイル (*.*)|*.*",
        "vz4", std::move(initialPath)};
}

}  // namespace

bool TVarn_Main::locateUnitFile() {
    if (!document.unitFilePath.empty() && somethingExists(document.unitFilePath)) {
        readNationNames();
        return true;
    }
    platform_.notice("「リアルタイムヴェルダリス」のユニットデータファイルを選択してください。");
    auto chosen = platform_.openFileDialog(unitFileDialog(""));
    if (!chosen) {
        setNationCaptions(NationNames{});
        return false;
    }
    document.unitFilePath = *chosen;
    saveSettings();  // the choice survives even an abnormal end
    readNationNames();
    return true;
}

void TVarn_Main::readNationNames() {
    setNationCaptions(readNationNamesFromFile(document.unitFilePath));
}

bool TVarn_Main::loadUnitFile() {
    const Status loaded = document.load();
    if (!loaded) {
        // Refused: the editor goes on without unit data, as when no file was chosen.
        list("Uno").setItems({});
        setNationCaptions(NationNames{});
        platform_.error(loaded.error().message + "\nユニットデータを読み込めませんでした。");
        return false;
    }
    return true;
}

bool TVarn_Main::writeUnitFile() {
    if (!document.loaded()) return false;
    document.setNationNames(nationCaptions());
    const Status written = document.write();
    if (!written) {
        platform_.error(written.error().message + "\nユニットデータは書き込まれていません。");
        return false;
    }
    return true;
}

void TVarn_Main::File1Click() {
    // Opening another file (or cancelling, which reloads this one) replaces the image, so
    // unfinished work is first offered to be confirmed and written, as when the window closes.
    // A write that fails keeps everything as it is and opens nothing.
    if ((pendingConfirm || pendingWrite) && !sendEditEvent(EditEvent::Closing)) return;
    if (auto chosen = platform_.openFileDialog(unitFileDialog(document.unitFilePath.string())))
        document.unitFilePath = *chosen;
    readNationNames();
    buildPictureCatalogue();
    if (loadUnitFile()) {
        fillUnitList();
        list("Uno").setIndex(0);
        showUnit(0);
    }
    sendEditEvent(EditEvent::Reset);
}

void TVarn_Main::N2Click() {
    if (!document.loaded()) return;
    sendEditEvent(EditEvent::Closing);
}

// The nation names live only as the captions of the first twelve nation boxes.
void TVarn_Main::setNationCaptions(const NationNames& names) {
    for (int k = 1; k <= kNationCount; ++k)
        check("Unat_" + std::to_string(k)).setCaption(names[static_cast<std::size_t>(k - 1)]);
}

NationNames TVarn_Main::nationCaptions() {
    NationNames names;
    for (int k = 1; k <= kNationCount; ++k)
        names[static_cast<std::size_t>(k - 1)] = check("Unat_" + std::to_string(k)).caption();
    return names;
}

}  // namespace varn
