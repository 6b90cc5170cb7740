#pragma once

#include <gtest/gtest.h>

#include <random>

#include "editor/main_form.h"
#include "support/scripted_platform.h"
#include "unitfile/record_layout.h"

namespace varn::test {

// A window model over an image of chosen bytes, with nothing on disk.
struct FormFixture {
    ScriptedPlatform platform;
    UnitDocument document;
    TVarn_Main form;

    explicit FormFixture(bool readOnly = false) : form(document, platform, readOnly) {
        document.replaceImage(UnitFileImage{std::vector<std::uint8_t>(kCompleteFileSize)});
        form.suppressNewUnitWarning = true;
    }
    // The bytes of a record, to set before the editor looks at them.
    std::span<std::uint8_t> record(int i) { return document.imageForSetup().record(i); }
    void fillRandom(std::mt19937& rng) {
        for (auto& b : document.imageForSetup().bytes) b = static_cast<std::uint8_t>(rng());
    }
};

}  // namespace varn::test
