#include <optional>
#include <string>

#include "editor/commands.h"
#include "editor/main_form.h"
#include "unitfile/sjis_codec.h"

namespace varn {

namespace {

// The nation a box names: 0 … 11 for Unat_1 … Unat_12; nothing for the boxes without a name.
std::optional<std::size_t> nationOfBox(const CheckBox& box) {
    for (int k = 1; k <= kNationCount; ++k)
        if (box.name() == "Unat_" + std::to_string(k)) return static_cast<std::size_t>(k - 1);
    return std::nullopt;
}

}  // namespace

void renameNation(TVarn_Main& form, CheckBox& target, Questions& questions) {
    const std::string current = decodeSjis(target.caption());
    const std::string typed = questions.inputBox("国名変更", "新しい国名を変更してください。",
                                                 current, kNationSlotSize - 1);
    // Cancel gives the default back; the name then keeps its bytes exactly.
    if (typed != current) {
        if (auto bytes = encodeSjis(typed)) {
            // A step of its own; the header takes the names only when the file is written. The
            // box shows the new name as the document announces it.
            const auto nation = nationOfBox(target);
            if (nation && !form.readOnly() && form.document.loaded()) {
                NationNames names = form.document.nationNames();
                names[*nation] = *bytes;
                const auto step = form.document.beginStep("国名の変更");
                form.document.renameNations(names);
            }
        } else {
            questions.notice(
                "Shift-JIS で表せない文字が含まれているため、国名は変更されませんでした。");
        }
    }
    form.sendEditEvent(EditEvent::Changed);
}

void TVarn_Main::N7Click(CheckBox& target) {
    finishComposition();
    renameNation(*this, target, platform_);
}

}  // namespace varn
