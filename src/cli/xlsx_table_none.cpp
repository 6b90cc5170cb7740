/*
 * Refuses workbooks in a build that has no support for them: xlsxAvailable answers false, writing
 * returns a NotEncodable error, and reading reports one problem without touching the sink.
 */
#include "cli/xlsx_table.h"

namespace varn::cli {
namespace {

constexpr const char* kNoXlsx =
    "この varn-unit は .xlsx を読み書きできません（CSV か TSV を使ってください）";

}  // namespace

bool xlsxAvailable() {
    return false;
}

Result<std::string> writeXlsx(const std::vector<std::string>&,
                              const std::vector<std::vector<OutCell>>&) {
    return Error{ErrorCode::NotEncodable, kNoXlsx};
}

TableProblems readXlsxRows(std::string_view, RowSink&) {
    TableProblems problems;
    problems.add({0, 0, "", kNoXlsx});
    return problems;
}

}  // namespace varn::cli
