/*
 * Builds two accelerator tables from the main menu, one complete and one without undo and redo;
 * translate() chooses by whether the key is meant for an edit box.
 */
#include "win32/main_menu_keys.h"

#include <string_view>
#include <vector>

#include "editor/form_arrangement.h"
#include "win32/control_ids.h"
#include "win32/menu_keys.h"

namespace varn::win32 {
namespace {

bool isEditBox(HWND hwnd) {
    wchar_t cls[16];
    // A longer class name is cut to 15 characters and still cannot match.
    return ::GetClassNameW(hwnd, cls, 16) && ::_wcsicmp(cls, L"Edit") == 0;
}

HACCEL tableOf(const std::vector<ACCEL>& keys) {
    // An accelerator table needs at least one entry, so null stands for an empty one, and the
    // users of the tables check for it.
    return keys.empty() ? nullptr
                        : ::CreateAcceleratorTableW(const_cast<ACCEL*>(keys.data()),
                                                    static_cast<int>(keys.size()));
}

}  // namespace

MainMenuKeys::MainMenuKeys() {
    std::vector<ACCEL> all;
    std::vector<ACCEL> box;
    for (const MenuPlace& place : mainMenuTree()) {
        const std::vector<ACCEL> own = menuAccelerators(place.keys, menuCommandId(place.name));
        all.insert(all.end(), own.begin(), own.end());
        const std::string_view name = place.name;
        if (name != "Undo1" && name != "Redo1") box.insert(box.end(), own.begin(), own.end());
    }
    all_ = tableOf(all);
    box_ = tableOf(box);
}

MainMenuKeys::~MainMenuKeys() {
    for (HACCEL table : {all_, box_})
        if (table) ::DestroyAcceleratorTable(table);
}

bool MainMenuKeys::translate(HWND mainWindow, MSG& msg) const {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    HACCEL keys = isEditBox(msg.hwnd) ? box_ : all_;
    // TranslateAcceleratorW returns only after the window has processed the command, so its
    // handler has already run.
    return mainWindow && keys && ::TranslateAcceleratorW(mainWindow, keys, &msg);
}

}  // namespace varn::win32
