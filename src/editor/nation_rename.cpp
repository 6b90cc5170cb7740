#include "editor/main_form.h"
#include "unitfile/sjis_codec.h"

namespace varn {

void TVarn_Main::N7Click(CheckBox& target) {
    const std::string current = decodeSjis(target.caption());
    const std::string typed = platform_.inputBox("国名変更", "新しい国名を変更してください。",
                                                 current, kNationSlotSize - 1);
    // Cancel gives the default back; the caption then keeps its bytes exactly.
    if (typed != current) {
        if (auto bytes = encodeSjis(typed))
            target.setCaption(*bytes);
        else
            platform_.notice(
                "Shift-JIS で表せない文字が含まれているため、国名は変更されませんでした。");
    }
    sendEditEvent(EditEvent::Changed);
}

}  // namespace varn
