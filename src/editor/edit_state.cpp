// The two marks of unfinished work, the title that shows them and the questions that guard them.
#include "editor/edit_keys.h"
#include "editor/main_form.h"
#include "unitfile/nation_names.h"

namespace varn {
namespace {

constexpr const char* kAskConfirm = "データ修正後に確定をしていませんが、確定しますか？";
constexpr const char* kAskWrite = "ユニットデータを、ディスクに書きこみますか？";

}  // namespace

bool keyCanEdit(const KeyPress& key) {
    switch (key.key) {
        case KeyName::Backspace:
        case KeyName::Delete:  // Shift+Delete cuts, Ctrl+Delete deletes a word
            return true;
        case KeyName::Insert:  // Shift+Insert pastes; Ctrl+Insert copies, Insert alone toggles
            return key.shift && !key.control;
        case KeyName::Character:
            // Ctrl with Alt is AltGr, which types; Alt alone opens a menu by its letter; Ctrl
            // alone is a command, of which cut, paste, undo and redo change a box's text.
            if (key.control && key.alt) return true;
            if (key.alt) return false;
            if (key.control)
                return key.letter == 'X' || key.letter == 'V' || key.letter == 'Z' ||
                       key.letter == 'Y';
            return true;
        default:
            return false;
    }
}

bool TVarn_Main::holdsUnitValue(const Control& control) const {
    return fieldForControl(control.name()) != nullptr;
}

bool TVarn_Main::keyEdits(const KeyPress& key, const Control* target) const {
    return keyCanEdit(key) && (!target || holdsUnitValue(*target));
}

void TVarn_Main::FormKeyDown(const KeyPress& key, const Control* target) {
    if (keyEdits(key, target)) sendEditEvent(EditEvent::Changed);
}

void TVarn_Main::FormKeyDown() {
    sendEditEvent(EditEvent::Changed);
}

bool TVarn_Main::sendEditEvent(EditEvent event) {
    const std::string base = kAppTitle;
    constexpr const char* kWritingCommands[] = {"N1", "N2",           "SaveAs1",      "N4",   "N5",
                                                "N6", "PatchImport1", "PatchExport1", "Mods1"};
    // Every command ends with an event: the history's menu items then name its next steps.
    showHistoryMenu();
    // What would change a value takes no input where nothing can be kept; a file this editor may
    // write after one it could not brings it back.
    const bool mayEdit = !readOnly();
    for (const char* item : kWritingCommands) menu(item).setEnabled(mayEdit);
    for (EditBox& box : edits_) box.setReadOnly(!mayEdit);
    for (const BoundField& field : bound_)
        if (field.control->kind() != ControlKind::Edit) field.control->setEnabled(mayEdit);
    for (const char* button : {"MoveUp", "MoveDown", "GrpUp", "GrpDown"})
        this->button(button).setEnabled(mayEdit);
    if (!mayEdit) {
        setCaption(base + "（参照専用）");
        return true;
    }
    if (showingUnit) return true;
    // Without an image there is nothing to mark, confirm or write.
    if (!document.loaded() && event != EditEvent::Reset) return true;

    // Question 1 before the shown unit is left; false when the person chose キャンセル (only
    // offered while closing), which changes nothing, or when the commit asked for is refused (a
    // value its field cannot take): the form keeps its values, unconfirmed, and whatever was to
    // follow does not happen.
    auto leave = [&](bool cancellable) {
        if (!pendingConfirm) return true;
        const Answer a =
            cancellable ? platform_.askYesNoCancel(kAskConfirm) : platform_.askYesNo(kAskConfirm);
        if (a == Answer::Cancel || (cancellable && a == Answer::Closed)) return false;
        if (a == Answer::Yes && !commitCurrentUnit()) return false;
        pendingConfirm = false;
        return true;
    };
    auto showMarks = [&] {
        setCaption(pendingConfirm ? base + " **" : pendingWrite ? base + " *" : base);
    };

    switch (event) {
        case EditEvent::Reset:
            pendingConfirm = pendingWrite = false;
            setCaption(base);
            break;
        case EditEvent::Changed:
            pendingConfirm = pendingWrite = true;
            setCaption(base + " **");
            break;
        case EditEvent::Leaving:
            if (!leave(false)) return false;
            setCaption(pendingWrite ? base + " *" : base);
            break;
        case EditEvent::Writing:
            // いいえ to the write is "not now": the work stays unwritten and closing asks again.
            if (!leave(false)) return false;
            if (pendingWrite && platform_.askYesNo(kAskWrite) == Answer::Yes) {
                // A failed write keeps the mark, so the user can mend the cause and write again.
                if (!writeUnitFile()) {
                    setCaption(base + " *");
                    return false;
                }
                pendingWrite = false;
            }
            setCaption(pendingWrite ? base + " *" : base);
            break;
        case EditEvent::Closing: {
            // キャンセル at either question abandons the command with nothing lost; いいえ to
            // the write lets the unwritten work go.
            if (!leave(true)) {
                showMarks();
                return false;
            }
            setCaption(pendingWrite ? base + " *" : base);
            if (pendingWrite) {
                const Answer a = platform_.askYesNoCancel(kAskWrite);
                if (a == Answer::Cancel || a == Answer::Closed) return false;
                if (a == Answer::Yes && !writeUnitFile()) return false;
            }
            pendingWrite = false;
            setCaption(base);
            break;
        }
        case EditEvent::Confirmed:
            pendingConfirm = false;
            setCaption(base + " *");
            break;
        case EditEvent::Restored:
            // Back to what the file holds, there is nothing to write.
            pendingConfirm = false;
            pendingWrite = !document.matchesDisk() ||
                           document.nationNames() != nationNamesFromHeader(document.onDiskBytes());
            setCaption(pendingWrite ? base + " *" : base);
            break;
        case EditEvent::Stored:
            pendingWrite = true;
            setCaption(pendingConfirm ? base + " **" : base + " *");
            break;
    }
    followUnconfirmed();
    return true;
}

}  // namespace varn
