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
    TVarn_Main form;

    explicit FormFixture(bool readOnly = false) : form(platform, readOnly) {
        form.image = UnitFileImage{std::vector<std::uint8_t>(kCompleteFileSize)};
        form.suppressNewUnitWarning = true;
    }
    std::span<std::uint8_t> record(int i) { return form.image->record(i); }
    void fillRandom(std::mt19937& rng) {
        for (auto& b : form.image->bytes) b = static_cast<std::uint8_t>(rng());
    }
};

}  // namespace varn::test
