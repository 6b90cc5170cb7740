/*
 * Keeps the unit list in step with the document and moves the window from unit to unit. Changing
 * units first sends EditEvent::Leaving, and a refusal keeps the present unit in the window. A
 * confirm lays the form's values over a copy of the record, stores that copy as one document step
 * and rewrites the unit's list entry.
 */
#include <algorithm>

#include "editor/commands.h"
#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/sjis_codec.h"

namespace varn {

namespace {

std::string unitListEntry(const UnitDocument& document, int unit) {
    static const std::string kNewUnit = *encodeSjis("新規ユニット");
    const std::string_view name = textField(document.record(unit).first(kTextFieldSize));
    return threeDigitCode(unit + 1) + " " + std::string(name.empty() ? kNewUnit : name);
}

}  // namespace

void TVarn_Main::fillUnitList() {
    std::vector<std::string> entries;
    entries.reserve(kUnitCount);
    for (int i = 0; i < kUnitCount; ++i) entries.push_back(unitListEntry(document, i));
    list("Uno").setItems(std::move(entries));  // one update of the list
}

void TVarn_Main::refreshUnitListItem(int unit) {
    ComboList& uno = list("Uno");
    // The selection is read before the replacement and set again after it, so it ends where it was
    // whatever replaceItem does to it.
    const int selected = uno.index();
    uno.replaceItem(unit, unitListEntry(document, unit));
    uno.setIndex(selected);
}

// Returns false with the document untouched when the form holds a refused number.
bool TVarn_Main::commitCurrentUnit() {
    currentUnit = std::clamp(currentUnit, 0, kUnitCount - 1);
    if (const auto refused = refusedNumber()) {
        platform_.error(*refused);
        return false;
    }
    const auto step = document.beginStep("ユニット " + std::to_string(currentUnit + 1) + " の確定");
    std::array<std::uint8_t, kRecordSize> committed;
    // The buffer starts as the stored record, so bytes that commitUnit does not write go back
    // unchanged.
    const auto shown = document.record(currentUnit);
    std::copy(shown.begin(), shown.end(), committed.begin());
    commitUnit(committed);
    document.replaceRecord(currentUnit, committed);
    ComboList& uno = list("Uno");
    const int selected = uno.index();
    // An empty name gives the label and the blank alone until the list is rebuilt.
    uno.replaceItem(currentUnit,
                    threeDigitCode(currentUnit + 1) + " " +
                        std::string(firstBytes(edit("Uname").text(), kTextFieldSize - 1)));
    uno.setIndex(selected);
    return true;
}

void TVarn_Main::UnoChange() {
    if (!document.loaded()) return;
    // The list already stands on the new unit here, while currentUnit still names the one being
    // left.
    if (!sendEditEvent(EditEvent::Leaving)) {
        list("Uno").setIndex(currentUnit);  // the unit keeps its refused values, shown
        return;
    }
    showUnit(std::max(list("Uno").index(), 0));
}

namespace {
void step(TVarn_Main& form, int delta) {
    if (!form.document.loaded() || !form.sendEditEvent(EditEvent::Leaving)) return;
    ComboList& uno = form.list("Uno");
    // At either end the target stays put: index 0 with delta -1 gives 0 again.
    const int target = std::clamp(uno.index() + delta, 0, kUnitCount - 1);
    uno.setIndex(target);
    form.showUnit(target);
}
}  // namespace

void TVarn_Main::Unit_RevClick() {
    step(*this, -1);
}
void TVarn_Main::Unit_FwdClick() {
    step(*this, +1);
}

void confirmUnit(TVarn_Main& form) {
    if (form.readOnly() || !form.document.loaded()) return;
    const int selected = std::max(form.list("Uno").index(), 0);
    // commitCurrentUnit writes to currentUnit, so the selected unit must be set first.
    form.currentUnit = selected;
    if (!form.commitCurrentUnit()) return;  // the unit stays unconfirmed
    form.showUnit(selected);
    form.sendEditEvent(EditEvent::Confirmed);
}

void TVarn_Main::N4Click() {
    confirmUnit(*this);
}

}  // namespace varn
