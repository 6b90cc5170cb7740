#pragma once

#include <filesystem>
#include <string>

namespace varn {

// The program's own folder name: the per-user settings folder and the installed share folder.
inline constexpr char kProgramFolderName[] = "varn-editor";
inline constexpr char kSettingsFileName[] = "KWCFG.DAT";
inline constexpr char kBackupFileName[] = "UNIT_VZ4.BAK";
// The journal of the changes not yet written, beside the settings file.
inline constexpr char kJournalFileName[] = "UNIT_VZ4.JNL";

// The user's settings folder: $XDG_CONFIG_HOME/varn-editor, else ~/.config/varn-editor
// ($APPDATA\varn-editor on Windows). An XDG_CONFIG_HOME that is not absolute is ignored, as the
// XDG base directory rules say. Empty when none of them is set.
std::filesystem::path userSettingsFolder();
// The same folder as the help text names it to the user of this system.
std::string userSettingsFolderHelp();

// Where one start keeps its settings file and the backup beside it. A start without argument in
// a working folder that holds a settings file keeps them there. So does a start without
// argument when no installed default exists, which then ends on the missing settings file. Any
// other start uses the user's folder.
struct SettingsPlace {
    std::filesystem::path workingDir;
    bool hasArgument = false;
    std::filesystem::path installedDefault;  // empty when the program is not installed
    std::filesystem::path userFolder;
};
std::filesystem::path settingsFolderFor(const SettingsPlace& place);

// Copies the installed default into folder (made if needed) when folder holds no settings file.
// Failures are not reported: the start then finds no settings file and says so.
void seedSettings(const std::filesystem::path& folder,
                  const std::filesystem::path& installedDefault);

}  // namespace varn
