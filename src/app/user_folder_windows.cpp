// The user's settings folder in the roaming application data (%APPDATA%), read as UTF-16.
#include <cstdlib>

#include "app/settings_location.h"

namespace varn {

std::filesystem::path userSettingsFolder() {
    const wchar_t* value = _wgetenv(L"APPDATA");
    if (!value || !*value) return {};
    const std::filesystem::path base(value);
    return base.is_absolute() ? base / kProgramFolderName : std::filesystem::path();
}

std::string userSettingsFolderHelp() {
    return std::string("%APPDATA%\\") + kProgramFolderName;
}

}  // namespace varn
