#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/table_encoding.h"
#include "cli/table_io.h"
#include "unitfile/field_cells.h"
#include "unitfile/record_layout.h"
#include "unitfile/unit_file_image.h"

namespace varn::cli {

// How load reads a table beyond what it says itself.
struct LoadOptions {
    std::optional<TableEncoding> encoding;  // without a byte order mark; else found out
    std::optional<std::string> file;        // only the rows whose file column names this file
    CellLimit limit = CellLimit::DigitCap;  // numbers within what the editor's fields take
    bool ignoreUnknown = false;             // columns of no known name are passed over
    bool thousands = false;                 // "3,040" is 3040 in every cell, not only quoted ones
    bool round = false;                     // fractions rounded half up instead of refused
    bool strictText = false;                // a text that looks retyped is refused, not warned of
};

struct Change {
    int unit;  // 0-based
    const FieldDef* def;
    std::string before;
    std::string after;
    bool retyped = false;  // a text that looks like a spreadsheet's retyping of the stored one
};

// What applying a table to an image finds: the changes, or the problems that refuse it all, and
// what the user is told either way.
struct LoadOutcome {
    std::vector<Change> changes;
    TableProblems problems;
    TableProblems warnings;            // texts that look retyped (without --strict-text)
    std::vector<std::string> skipped;  // columns passed over by --ignore-unknown, as told:
                                       // 列「メモ」, 見出しのない 5 列目
    TableEncoding encoding = TableEncoding::Utf8;
};

// Decodes a table's bytes (a byte order mark decides, else options.encoding, else what the bytes
// and the stored texts prove), reads it and applies every row to image. The image is changed only
// when no problem is found.
LoadOutcome applyTable(std::string_view bytes, TableFormat format, const LoadOptions& options,
                       UnitFileImage& image);

}  // namespace varn::cli
