#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/table_io.h"
#include "unitfile/result.h"

namespace varn::cli {

// Office Open XML workbooks (.xlsx): one sheet of typed cells, numbers as numbers and texts as
// text cells, so that no spreadsheet retypes a name. Written and packed with libzip, read with
// libzip and expat (xlsx_table.cpp); a build without them refuses both with a message
// (xlsx_table_none.cpp).
bool xlsxAvailable();

// The bytes of a workbook holding the heading and the rows.
Result<std::string> writeXlsx(const std::vector<std::string>& heading,
                              const std::vector<std::vector<OutCell>>& rows);

// Reads a workbook's first sheet as readTableRows reads a CSV table: its first non-blank row is
// the heading, blank rows are passed over. A cell's line is its row's number in the sheet. Every
// part of the archive is bounded before it is unpacked.
TableProblems readXlsxRows(std::string_view bytes, RowSink& sink);

}  // namespace varn::cli
