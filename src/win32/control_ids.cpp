/*
 * Derives ids from list positions, so inserting an entry shifts the ids after it.
 */
#include "win32/control_ids.h"

#include "editor/form_arrangement.h"

namespace varn::win32 {

int controlId(std::string_view name) {
    const auto& layout = mainFormLayout();
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].name == name) return kFirstControlId + static_cast<int>(i);
    return 0;
}

int menuCommandId(std::string_view name) {
    // The count runs on from the main menu into the pop-up, keeping their ids distinct.
    int id = kFirstMenuId;
    for (const auto* tree : {&mainMenuTree(), &nationPopupMenu()})
        for (const MenuPlace& place : *tree) {
            if (name == place.name) return id;
            ++id;
        }
    return 0;
}

}  // namespace varn::win32
