// Undo and redo of the image's changes, and the two menu items that name the next step.
#include <algorithm>

#include "editor/commands.h"
#include "editor/main_form.h"

namespace varn {
namespace {

void takeStep(TVarn_Main& form, bool back) {
    UnitDocument& document = form.document;
    if (form.readOnly() || !document.loaded()) return;
    if (back ? !document.canUndo() : !document.canRedo()) return;
    // The unit shown may change: its unconfirmed changes are offered as before any other show. A
    // Yes confirms them as a step of its own, which is then the step taken back.
    if (!form.sendEditEvent(EditEvent::Leaving)) return;
    const auto change = back ? document.undo() : document.redo();
    if (!change) return;
    // The nation names have followed the change already (followChangeMarks).
    int shown = std::max(form.list("Uno").index(), 0);
    if (change->kind == DocumentChange::Kind::Record) {
        shown = change->unit;
        form.refreshUnitListItem(shown);
    } else if (change->kind == DocumentChange::Kind::Image) {
        form.fillUnitList();
    }
    form.list("Uno").setIndex(shown);
    form.showUnit(shown);
    form.sendEditEvent(EditEvent::Restored);
}

}  // namespace

void undoChange(TVarn_Main& form) {
    takeStep(form, true);
}

void redoChange(TVarn_Main& form) {
    takeStep(form, false);
}

void TVarn_Main::Undo1Click() {
    undoChange(*this);
}

void TVarn_Main::Redo1Click() {
    redoChange(*this);
}

void TVarn_Main::showHistoryMenu() {
    // "元に戻す: ユニット 23 の確定(&U)": the step's name in the item, the mnemonic kept at its
    // end.
    auto show = [](MenuItem& item, const char* verb, const char* key, bool can,
                   const std::string& (UnitDocument::*name)() const, const UnitDocument& d) {
        item.setEnabled(can);
        item.setCaption(can ? std::string(verb) + ": " + (d.*name)() + "(&" + key + ")"
                            : std::string(verb) + "(&" + key + ")");
    };
    const bool may = !readOnly();
    show(menu("Undo1"), "元に戻す", "U", may && document.canUndo(), &UnitDocument::undoName,
         document);
    show(menu("Redo1"), "やり直し", "R", may && document.canRedo(), &UnitDocument::redoName,
         document);
}

}  // namespace varn
