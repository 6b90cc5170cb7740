#pragma once

#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "support/backed_editor.h"
#include "support/cli_fixture.h"
#include "transfer/patch_file.h"

namespace varn::test {

// Two modders' patches on the demo file beside an editor of it: one raises the prices of units 22
// and 23, the other the hit points of unit 22 and its price otherwise, the one conflict.
struct TwoMods {
    BackedEditor e{demo::makeDemoUnitFile()};
    std::vector<std::uint8_t> prices = e.loaded;
    std::vector<std::uint8_t> hitPoints = e.loaded;
    std::string pricesPath = (e.folder / "prices.json").string();
    std::string hitPointsPath = (e.folder / "hp.json").string();

    TwoMods() {
        putCell(prices, 22, "price", "3140");
        putCell(prices, 23, "price", "2090");
        putCell(hitPoints, 22, "hp", "45");
        putCell(hitPoints, 22, "price", "3090");
        writeText(e.folder / "prices.json", patchText(makePatch(e.loaded, prices).value()));
        writeText(e.folder / "hp.json", patchText(makePatch(e.loaded, hitPoints).value()));
    }
    // The demo file with both mods, unit 22's price from the one chosen.
    std::vector<std::uint8_t> merged(bool pricesWin) const {
        auto b = e.loaded;
        putCell(b, 22, "hp", "45");
        putCell(b, 22, "price", pricesWin ? "3140" : "3090");
        putCell(b, 23, "price", "2090");
        return b;
    }
};

}  // namespace varn::test
