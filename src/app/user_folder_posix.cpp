// The user's settings folder by the XDG base directory rules.
#include <cstdlib>

#include "app/settings_location.h"

namespace varn {
namespace {

// Unset, empty and relative values all give an empty path, so XDG_CONFIG_HOME=conf counts as not
// set and the caller goes on to HOME.
std::filesystem::path absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path p(value);
    return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

std::filesystem::path userSettingsFolder() {
    std::filesystem::path base = absoluteFromEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::filesystem::path home = absoluteFromEnv("HOME");
        if (!home.empty()) base = home / ".config";
    }
    // An empty base is returned alone: joined with the folder name it would become a path relative
    // to the current directory.
    return base.empty() ? base : base / kProgramFolderName;
}

std::string userSettingsFolderHelp() {
    return std::string("$XDG_CONFIG_HOME/") + kProgramFolderName + "、通常は ~/.config/" +
           kProgramFolderName;
}

}  // namespace varn
