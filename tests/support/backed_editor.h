/*
 * Gives tests an editor that has loaded a real file, so that edits can be compared with the
 * starting bytes kept in loaded. Both files and their paths in the form must exist before the
 * load; the unit list and the first selection follow it. Later steps call the form's own handlers.
 */
#pragma once

#include <string>
#include <vector>

#include "support/form_fixture.h"
#include "support/random_bytes.h"
#include "support/temp_folder.h"

namespace varn::test {

// A writer over a data file on disk (random named units unless given), with a backup equal to the
// file; unit 1 shown.
struct BackedEditor {
    // Declared before f, so the folder is made first and removed last, after the form and document
    // are gone.
    TempFolder folder;
    FormFixture f;
    std::vector<std::uint8_t> loaded;

    explicit BackedEditor(unsigned seed = 1) : BackedEditor(namedRandomUnits(seed)) {}
    explicit BackedEditor(std::vector<std::uint8_t> data) : loaded(std::move(data)) {
        writeBytes(folder / "Unit.vz4", loaded);
        writeBytes(folder / "UNIT_VZ4.BAK", loaded);
        form().backupPath = folder / "UNIT_VZ4.BAK";
        form().document.unitFilePath = folder / "Unit.vz4";
        EXPECT_TRUE(form().loadUnitFile());
        form().fillUnitList();
        select(0);
        form().sendEditEvent(EditEvent::Reset);
    }
    static std::vector<std::uint8_t> namedRandomUnits(unsigned seed) {
        auto bytes = randomBytes(kCompleteFileSize, seed);
        // Whatever the seed gave, no record starts with a zero byte.
        for (int i = 0; i < kUnitCount; ++i) bytes[recordOffset(i)] = 'A';
        return bytes;
    }
    TVarn_Main& form() { return f.form; }
    ScriptedPlatform& platform() { return f.platform; }
    const std::vector<std::uint8_t>& image() const { return f.document.image().bytes; }
    UnitDocument& document() { return f.document; }
    void select(int unit) {
        form().list("Uno").setIndex(unit);
        form().UnoChange();
    }
    // unit counts from 0. The key press comes after the selection and before the new text; the
    // click comes last.
    void confirmHitPoints(int unit, const std::string& hp) {
        select(unit);
        form().FormKeyDown();
        form().edit("Uhp").setText(hp);
        form().N4Click();
    }
    std::string caption() const { return f.form.window().caption; }
    std::string undoCaption() { return form().menu("Undo1").caption(); }
    std::string redoCaption() { return form().menu("Redo1").caption(); }
};

}  // namespace varn::test
