#pragma once

#include <functional>
#include <vector>

#include "demo/demo_data.h"
#include "editor/unit_table.h"
#include "support/form_fixture.h"
#include "unitfile/field_codec.h"

namespace varn::test {

// The unit table's column that holds a window control's field, -1 for none.
inline int columnOf(const char* control) {
    const auto& columns = unitTableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].def && columns[i].def->control == control) return static_cast<int>(i);
    return -1;
}

// A window model over the demo units, the first unit shown and nothing marked; what is to be
// set up before the unit is shown (a list's items) is done first.
struct DemoEditor {
    FormFixture f;
    explicit DemoEditor(bool readOnly = false,
                        const std::function<void(TVarn_Main&)>& beforeShowing = {})
        : f(readOnly) {
        f.document.replaceImage(UnitFileImage{demo::makeDemoUnitFile()});
        if (beforeShowing) beforeShowing(f.form);
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
    }
    TVarn_Main& form() { return f.form; }
    const std::vector<std::uint8_t>& bytes() const { return f.document.image().bytes; }
    unsigned number(int unit, const char* control) {
        return decodeField(f.document.record(unit), *fieldForControl(control)).number;
    }
    // Through the window: show the unit, set the controls, confirm.
    void confirmInWindow(int unit, const std::function<void(TVarn_Main&)>& set) {
        f.form.list("Uno").setIndex(unit);
        f.form.UnoChange();
        f.form.FormKeyDown();
        set(f.form);
        f.form.N4Click();
    }
};

}  // namespace varn::test
