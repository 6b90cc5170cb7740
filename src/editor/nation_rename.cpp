#include "editor/commands.h"
#include "editor/main_form.h"
#include "unitfile/sjis_codec.h"

namespace varn {

void renameNation(TVarn_Main& form, CheckBox& target, Questions& questions) {
    const std::string current = decodeSjis(target.caption());
    const std::string typed = questions.inputBox("国名変更", "新しい国名を変更してください。",
                                                 current, kNationSlotSize - 1);
    // Cancel gives the default back; the caption then keeps its bytes exactly.
    if (typed != current) {
        if (auto bytes = encodeSjis(typed)) {
            const NationNames before = form.nationCaptions();
            target.setCaption(*bytes);
            // A step of its own; the header takes the names only when the file is written.
            if (!form.readOnly() && form.document.loaded()) {
                const auto step = form.document.beginStep("国名の変更");
                form.document.renameNations(before, form.nationCaptions());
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
