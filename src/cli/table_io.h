#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varn::cli {

// The three table formats of varn-unit, UTF-8, line ends "\n":
//   csv   RFC 4180: a cell holding a comma, a double quote, CR or LF is quoted, quotes doubled;
//   tsv   the same with tabs: a cell holding a tab, a double quote, CR or LF is quoted, as
//         spreadsheets and Python's csv write it;
//   json  an array of objects, one object a line, members named like the columns; numbers as
//         JSON numbers, everything else as JSON strings;
//   xlsx  a workbook of one sheet, numbers as number cells and texts as text cells (xlsx_table.h;
//         TableWriter does not write it).
enum class TableFormat { Csv, Tsv, Json, Xlsx };

std::optional<TableFormat> tableFormatNamed(std::string_view name);  // "csv", "tsv", "json", "xlsx"
// From the file name's extension: .csv, .tsv or .txt (tsv), .json, .xlsx; nothing for any other.
std::optional<TableFormat> tableFormatOfPath(std::string_view path);

struct OutCell {
    std::string text;
    bool number = false;  // written bare in JSON
};

// Writes a table row by row: the heading at once, the JSON array's end at finish().
class TableWriter {
  public:
    // quoteText: every cell that is no number is quoted (CSV and TSV), so that a spreadsheet's
    // "quoted field as text" import keeps it a text.
    TableWriter(std::ostream& out, TableFormat format, std::vector<std::string> heading,
                bool quoteText = false);
    void row(const std::vector<OutCell>& cells);
    // The same, cell by cell, for a writer that has each cell at hand: one cell() per column
    // between beginRow() and endRow().
    void beginRow();
    void cell(std::string_view text, bool number);
    void cell(unsigned number);
    void endRow();
    void finish();

  private:
    std::ostream& out_;
    TableFormat format_;
    bool quoteText_;
    std::vector<std::string> memberNames_;  // JSON: each heading as a member name and ": "
    std::string line_;                      // the row being written; its room is kept
    std::size_t column_ = 0;
    bool firstRow_ = true;
};

std::string csvQuoted(std::string_view cell);   // as a CSV cell: quoted only where needed
std::string tsvQuoted(std::string_view cell);   // as a TSV cell: quoted only where needed
std::string jsonString(std::string_view utf8);  // as a JSON string, quotes included

// A table as read. Each cell carries the line it starts on and its place in its row (1 for the
// first cell or member); its column is named by the heading (CSV and TSV) or by the member name
// beside it (JSON).
struct InCell {
    std::string text;  // a cell's text; in the heading and in InRow::names, a column's name
    std::uint32_t line = 0;
    std::uint32_t position = 0;
    bool quoted = false;  // written in double quotes (a JSON string too)
};
struct InRow {
    std::size_t line = 0;
    std::vector<InCell> cells;
    std::vector<InCell> names;  // JSON: the member name of each cell; CSV/TSV: empty
    std::size_t object = 0;     // JSON: the object's place in the array (1 for the first); else 0
};
// A problem found while reading: position 0 when it concerns the whole row or the text.
struct TableProblem {
    std::size_t line = 0;
    std::size_t position = 0;
    std::string column;
    std::string reason;
};
// The problems of a table: the first ones kept, the others only counted, so that a table of
// bad rows takes no more room than a good one. Each source adds its problems in the order of
// their lines, so the first listed of two lists merged are the first of all.
class TableProblems {
  public:
    static constexpr std::size_t kKept = 100;
    void add(TableProblem problem);
    void add(const TableProblems& more);
    bool empty() const { return count_ == 0; }
    std::size_t count() const { return count_; }
    const std::vector<TableProblem>& kept() const { return kept_; }

  private:
    std::vector<TableProblem> kept_;
    std::size_t count_ = 0;
};

// The most cells a row (or members an object) may have: far more than the columns of a table of
// every field, far fewer than a table's bytes could make.
inline constexpr std::size_t kMaxRowCells = 4096;

struct InTable {
    std::vector<InCell> heading;  // CSV and TSV: the heading's names (column, line, position)
    std::vector<InRow> rows;
    TableProblems problems;
};

// Receives a table as it is read: the heading once (CSV and TSV), then each row. The row passed
// is valid only during the call.
class RowSink {
  public:
    virtual ~RowSink() = default;
    virtual void heading(const std::vector<InCell>&) {}
    virtual void row(const InRow& row) = 0;
};

// Reads a table as readTable does, handing it to sink row by row instead of keeping it; returns
// the problems found while reading. A JSON syntax error ends the reading, as does a row of more
// than kMaxRowCells cells.
TableProblems readTableRows(std::string_view text, TableFormat format, RowSink& sink);

// Reads a table: UTF-8 with or without a byte order mark, line ends CRLF or LF. CSV and TSV cells
// may be quoted (RFC 4180); blank rows (every cell empty, ",,,") are passed over, and so are
// empty cells after the last named column (trailing separators a spreadsheet adds). A row may be
// as wide as the heading with its unnamed columns: its cells there are handed over past the
// names (a sheet's row, past the names, as wide as it is). A row with fewer cells than the
// heading names, or more than the heading has, is a problem. JSON: an array of objects whose
// members are strings, numbers, true (read as "1") or false ("0").
InTable readTable(std::string_view text, TableFormat format);

}  // namespace varn::cli
