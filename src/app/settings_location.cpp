#include "app/settings_location.h"

#include <cstdlib>
#include <system_error>

#include "unitfile/file_access.h"

namespace varn {
namespace {

std::filesystem::path absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path p(value);
    return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

std::filesystem::path userSettingsFolder() {
#ifdef _WIN32
    const std::filesystem::path base = absoluteFromEnv("APPDATA");
#else
    std::filesystem::path base = absoluteFromEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::filesystem::path home = absoluteFromEnv("HOME");
        if (!home.empty()) base = home / ".config";
    }
#endif
    return base.empty() ? base : base / kProgramFolderName;
}

std::filesystem::path settingsFolderFor(const SettingsPlace& place) {
    const bool inWorkingDir =
        !place.hasArgument &&
        (somethingExists(place.workingDir / kSettingsFileName) || place.installedDefault.empty());
    if (inWorkingDir || place.userFolder.empty()) return place.workingDir;
    return place.userFolder;
}

void seedSettings(const std::filesystem::path& folder,
                  const std::filesystem::path& installedDefault) {
    if (installedDefault.empty() || somethingExists(folder / kSettingsFileName)) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    (void)copyIfAbsent(installedDefault, folder / kSettingsFileName);
}

}  // namespace varn
