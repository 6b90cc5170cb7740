// The start-up sequence, the settings file, the two options and closing the window.
#include <climits>

#include "app/settings_file.h"
#include "app/settings_location.h"
#include "app/start_arguments.h"
#include "app/table_settings.h"
#include "document/file_originals.h"
#include "editor/main_form.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"
#include "unitfile/unit_file_io.h"

namespace varn {
namespace {

constexpr const char* kSettingsMissing =
    "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが見つかりません。\n実行を終了します。";
constexpr const char* kSettingsSearched = "\n探した設定ファイル: ";
constexpr const char* kSettingsUnreadable =
    "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが開けません。\n実行を終了します。再インストールしてください。";
constexpr const char* kSettingsInvalid =
    "「リアルタイムヴェルダリスユニットエディター」の設定ファイルが不正な内容でした。\n実行を終了します。再インストールしてください。";

constexpr int kReadOnlyOffset = 20;

enum class SettingsRead { Missing, Unreadable, Invalid };

// At most kSettingsReadLimit + 1 bytes of a regular file; a folder, a device or a pipe of that
// name counts as unreadable, and so does a read error.
std::optional<std::string> readSettingsText(const std::filesystem::path& path) {
    auto head = readFileHead(path, kSettingsReadLimit + 1);
    if (!head) return std::nullopt;
    return std::string(head.value().begin(), head.value().end());
}

int offsetBy(int value, int delta) {
    const long long moved = static_cast<long long>(value) + delta;
    return moved > INT_MAX ? INT_MAX : static_cast<int>(moved);
}

}  // namespace

void TVarn_Main::FormCreate(const StartOptions& options) {
    quitAtStart = false;
    suppressNewUnitWarning = false;
    pendingConfirm = false;
    pendingWrite = false;
    showingUnit = false;

    std::error_code ec;
    workingDir = std::filesystem::current_path(ec);
    // The settings and the backup live together: in the working folder, or in the user's folder,
    // seeded from the installed default at its first use.
    const std::filesystem::path settingsDir =
        settingsFolderFor({workingDir, options.argument.has_value(), options.installedSettings,
                           options.userSettingsFolder});
    if (settingsDir != workingDir) seedSettings(settingsDir, options.installedSettings);
    settingsPath = settingsDir / kSettingsFileName;
    // A file written in place keeps the copy of its old content beside the settings meanwhile.
    g_recoveryFolder = settingsDir;

    std::optional<SettingsRead> failure;
    std::optional<SettingsRecord> settings;
    if (!somethingExists(settingsPath)) {
        failure = SettingsRead::Missing;
    } else if (const auto text = readSettingsText(settingsPath); !text) {
        failure = SettingsRead::Unreadable;
    } else if (settings = parseSettingsLine(*text); !settings) {
        failure = SettingsRead::Invalid;
    }
    if (failure) {
        // A missing file is named with the folder searched: the user has to put one there.
        if (*failure == SettingsRead::Missing)
            platform_.error(kSettingsMissing + std::string(kSettingsSearched) +
                            displayName(settingsPath));
        else
            platform_.error(*failure == SettingsRead::Unreadable ? kSettingsUnreadable
                                                                 : kSettingsInvalid);
        quitAtStart = true;
        return;
    }

    setGeometry(settings->left, settings->top, settings->width, settings->height);
    document.unitFilePath = expandSettingsPath(settings->path, settingsDir);
    setShowHints(settings->showHints);
    menu("S1").setChecked(settings->showHints);
    suppressNewUnitWarning = settings->suppressNewUnitWarning;
    menu("N8").setChecked(settings->suppressNewUnitWarning);

    if (readOnlyInstance || besideAnotherEditor) {
        savedPlace_.emplace(window().left, window().top);
        setGeometry(offsetBy(window().left, kReadOnlyOffset),
                    offsetBy(window().top, kReadOnlyOffset), window().width, window().height);
    }

    // The data file named on the command line takes the place of the settings' one, and is
    // remembered at once, as a file chosen in the dialog is.
    if (options.argument) {
        document.unitFilePath = unitFileForArgument(*options.argument, workingDir);
        if (somethingExists(document.unitFilePath)) saveSettings();
    }

    // The backup beside the settings is the original of the file they name, as first seen; a
    // failure is not reported. Every other file gets its own original when it is loaded.
    if (!document.unitFilePath.empty()) claimSettingsBackup(settingsDir, document.unitFilePath);

    if (!locateUnitFile()) return;
    buildPictureCatalogue();
    // A refused file has been reported; the window then opens without unit data.
    if (!loadUnitFile()) return;
    fillUnitList();
    list("Uno").setIndex(0);
    showUnit(0);
    sendEditEvent(EditEvent::Reset);
    startJournal();
}

void TVarn_Main::FormActivate() {
    if (quitAtStart && onClose) onClose();
}

bool TVarn_Main::FormCloseQuery() {
    finishComposition();
    // キャンセル, or a write asked for while closing that failed, keeps the window open with the
    // data intact.
    if (!sendEditEvent(EditEvent::Closing)) return false;
    document.replaceImage(std::nullopt);
    saveSettings();
    return true;
}

void TVarn_Main::Exit1Click() {
    if (onClose)
        onClose();  // the view closes the real window, which asks FormCloseQuery
    else
        FormCloseQuery();
}

void TVarn_Main::S1Click() {
    const bool on = !menu("S1").checked();
    setShowHints(on);
    menu("S1").setChecked(on);
}

void TVarn_Main::N8Click() {
    const bool on = !menu("N8").checked();
    suppressNewUnitWarning = on;
    menu("N8").setChecked(on);
}

void TVarn_Main::saveSettings() {
    // Several editors of one settings folder each write it whole; one that may not write its data
    // file leaves it to the editor that does.
    // (The right to write is asked of the document, which keeps it past the image's release.)
    if (readOnlyInstance || !document.writable() || settingsPath.empty()) return;
    SettingsRecord r;
    r.left = window().left;
    r.top = window().top;
    // A window left where it stood aside keeps the place it was given, so that the offset does
    // not build up over the starts beside another editor.
    if (savedPlace_ && r.left == offsetBy(savedPlace_->first, kReadOnlyOffset) &&
        r.top == offsetBy(savedPlace_->second, kReadOnlyOffset)) {
        r.left = savedPlace_->first;
        r.top = savedPlace_->second;
    }
    r.height = window().height;
    r.width = window().width;
    r.showHints = window().showHints;
    r.suppressNewUnitWarning = suppressNewUnitWarning;
    // Only a file that exists is named, as only such a file has a short form to write.
    std::error_code ec;
    if (!document.unitFilePath.empty() && somethingExists(document.unitFilePath))
        r.path =
            textOfPath(std::filesystem::absolute(document.unitFilePath, ec).lexically_normal());
    // A file inside the settings' folder is named relative to it: a copy of a game folder with
    // its settings then opens the copy's own file.
    const std::string line = formatSettingsLine(r, settingsPath.parent_path());
    // Written whole or not at all; a failure is not reported and the previous file stays, except
    // a link in the file's place, which someone may have put there to have it written through.
    reportLink(writeOwnFile(settingsPath, std::span(reinterpret_cast<const std::uint8_t*>(line.data()),
                                                    line.size())));
}

void TVarn_Main::saveTableSettings(const TableSettings& settings) {
    if (readOnlyInstance || settingsPath.empty()) return;
    reportLink(writeTableSettings(settingsPath.parent_path() / kTableSettingsName, settings));
}

void TVarn_Main::reportLink(const Status& written) {
    if (!written && written.error().code == ErrorCode::IsLink)
        platform_.error(written.error().message);
}

}  // namespace varn
