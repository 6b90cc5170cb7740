/*
 * Decides which folder a start uses for its settings file, and can then put a copy of the
 * installed default there.
 */
#include "app/settings_location.h"

#include <system_error>

#include "unitfile/file_access.h"

namespace varn {

std::filesystem::path settingsFolderFor(const SettingsPlace& place) {
    const bool inWorkingDir =
        !place.hasArgument &&
        (somethingExists(place.workingDir / kSettingsFileName) || place.installedDefault.empty());
    // Without a user folder the working folder is used even for a start with an argument.
    if (inWorkingDir || place.userFolder.empty()) return place.workingDir;
    return place.userFolder;
}

void seedSettings(const std::filesystem::path& folder,
                  const std::filesystem::path& installedDefault) {
    // A settings file already there holds the user's own values and must not be replaced.
    if (installedDefault.empty() || somethingExists(folder / kSettingsFileName)) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    (void)copyIfAbsent(installedDefault, folder / kSettingsFileName);
}

}  // namespace varn
