/*
 * Shifts the 22 movement cost boxes together by one step, leaving zero costs at zero.
 */
#include <algorithm>
#include <string>

#include "editor/commands.h"
#include "editor/digit_rule.h"
#include "editor/main_form.h"
#include "unitfile/code_tables.h"

namespace varn {

// Zero is sticky: 1 stepped down becomes 0, and stepping up again keeps it 0, while 99 stepped up
// stays 99.
std::string stepMovementCost(std::string_view text, int step) {
    const long long v = decimalOrZero(text);
    if (v == 0) return "0";
    return std::to_string(std::clamp<long long>(v + step, 0, 99));
}

void stepMovement(TVarn_Main& form, int step) {
    for (int k = 1; k <= 22; ++k) {
        EditBox& box = form.edit("Umove" + std::to_string(k));
        box.setText(stepMovementCost(box.text(), step));
    }
    form.sendEditEvent(EditEvent::Changed);
}

void TVarn_Main::MoveUpClick() {
    stepMovement(*this, +1);
}
void TVarn_Main::MoveDownClick() {
    stepMovement(*this, -1);
}

}  // namespace varn
