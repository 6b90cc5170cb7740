#pragma once

// varn-unit run in-process, for the tests of its commands (they link varn_cli).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "unitfile/field_cells.h"

namespace varn::test {

struct CliOutcome {
    int status;
    std::string out, err;
};

inline CliOutcome runCli(const std::vector<std::string>& args, const std::string& in = {}) {
    std::istringstream input(in);
    std::ostringstream out, err;
    cli::Io io{input, out, err};
    const cli::Args a(args.begin(), args.end());
    const int status = cli::runVarnUnit(a, io);
    return {status, out.str(), err.str()};
}

// Sets a field of unit (1 … 400) of a whole file from a table cell, as load would.
inline void putCell(std::vector<std::uint8_t>& file, int unit, const char* key,
                    const std::string& cell) {
    const FieldDef* def = fieldForKey(key);
    ASSERT_NE(def, nullptr) << key;
    const auto record = std::span(file).subspan(recordOffset(unit - 1), kRecordSize);
    ASSERT_EQ(applyCell(record, *def, cell), std::nullopt) << key << "=" << cell;
}

}  // namespace varn::test
