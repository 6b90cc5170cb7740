/*
 * Splits a menu item's shortcut text at semicolons into combinations, and each combination at plus
 * signs into modifiers and one key, to build accelerator entries or the label beside the item.
 * Parsing works on views into the caller's string, so text is copied only for the label.
 */
#include "win32/menu_keys.h"

#include <string_view>

#include "win32/wide_text.h"

namespace varn::win32 {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// One combination, "Ctrl+Shift+Z": false for a name this reader does not know.
bool readCombination(std::string_view text, ACCEL& accel) {
    // With FVIRTKEY the key is a virtual-key code, which for A to Z and 0 to 9 equals the
    // character itself.
    accel.fVirt = FVIRTKEY;
    accel.key = 0;
    while (!text.empty()) {
        const std::size_t plus = text.find('+');
        const std::string_view part = trimmed(text.substr(0, plus));
        // The last part must empty the text: npos + 1 would wrap to 0 and the loop would never
        // end. "Ctrl+Z" gives plus = 4, part "Ctrl" and the rest "Z".
        text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
        if (part == "Ctrl")
            accel.fVirt |= FCONTROL;
        else if (part == "Shift")
            accel.fVirt |= FSHIFT;
        else if (part == "Alt")
            accel.fVirt |= FALT;
        else if (part.size() == 1 &&
                 ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= '0' && part[0] <= '9')))
            accel.key = static_cast<WORD>(part[0]);
        else
            return false;
    }
    // Modifiers alone, or an empty text, leave the key at 0 and are refused.
    return accel.key != 0;
}

}  // namespace

std::vector<ACCEL> menuAccelerators(const char* keys, int commandId) {
    std::vector<ACCEL> out;
    if (!keys) return out;
    std::string_view rest(keys);
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        ACCEL accel{};
        if (readCombination(trimmed(rest.substr(0, semicolon)), accel)) {
            accel.cmd = static_cast<WORD>(commandId);
            out.push_back(accel);
        }
        rest =
            semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    }
    return out;
}

std::wstring menuKeyText(const char* keys) {
    if (!keys) return {};
    const std::string_view all(keys);
    return wideFromUtf8(trimmed(all.substr(0, all.find(';'))));
}

}  // namespace varn::win32
