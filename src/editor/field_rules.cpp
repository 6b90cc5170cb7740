#include <algorithm>
#include <cstdint>

#include "editor/digit_rule.h"
#include "editor/main_form.h"
#include "unitfile/code_tables.h"

namespace varn {

std::string keepDigits(std::string_view text, int cap) {
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(cap, 0)));
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        if (text[i] >= '0' && text[i] <= '9') out += text[i];
    return out;
}

void TVarn_Main::applyDigitRule(EditBox& box) {
    const bool pricePart = box.name() == "Uorgno" || box.name() == "Uprice";
    // A shown value wider than the cap stays as it is until the box's text changes.
    if (!box.keptWideText().empty()) {
        if (box.text() == box.keptWideText()) {
            if (pricePart) updatePriceTotalHint();
            return;
        }
        box.setKeptWideText(std::string());
    }
    box.setText(keepDigits(box.text(), box.cap()));  // a different text re-runs this rule
    if (pricePart) updatePriceTotalHint();
}

void TVarn_Main::updatePriceTotalHint() {
    const long long count = decimalOrZero(edit("Uorgno").text());
    if (count <= 0) return;
    const long long price = decimalOrZero(edit("Uprice").text());
    edit("Uprice").setHint("値段は合計" + std::to_string(count * price) + "です。");
}

}  // namespace varn
