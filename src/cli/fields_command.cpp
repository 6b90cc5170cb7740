/*
 * Prints one tab-separated line per field of the record layout, and refuses any argument before
 * anything is printed.
 */
#include <ostream>

#include "cli/commands.h"
#include "unitfile/field_cells.h"
#include "unitfile/record_layout.h"

namespace varn::cli {

int runFields(const Args& args, Io& io) {
    if (!args.empty()) {
        io.err << "varn-unit fields: 引数は取りません: " << args[0] << "\n";
        return kRefused;
    }
    for (const FieldDef& def : recordLayout()) {
        io.out << def.key << '\t' << def.label << '\t' << def.offset << '\t' << fieldSize(def)
               << '\t';
        // Left empty for the other encodings, so that each line still has seven columns.
        if (def.encoding == FieldEncoding::Bit) io.out << static_cast<int>(def.bit);
        io.out << '\t' << fieldKind(def) << '\t' << fieldRange(def) << '\n';
    }
    return kSuccess;
}

}  // namespace varn::cli
