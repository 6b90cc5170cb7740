/*
 * Reads CSV, TSV and JSON text into rows and writes rows in the same formats. Reading runs through
 * readTableRows(), which picks a parser that moves a cursor over the text, pushes rows to a
 * RowSink and gathers problems on the side; workbooks are passed on to readXlsxRows(). readTable()
 * takes the same path with a sink that copies what it gets. Rows can reach a sink before a problem
 * turns up, so the problems must be looked at after reading. Writing goes beginRow(), one cell()
 * per column, endRow(), and finish() last, which closes a JSON array.
 */
#include "cli/table_io.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <utility>

#include "cli/xlsx_table.h"
#include "transfer/json_value.h"
#include "unitfile/utf8.h"

namespace varn::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// CSV and TSV: the cells of each physical row, quoted cells (CSV) running over line ends.
// Lines and places within a row fit 32 bits: tables are far smaller than 4 GiB.
std::uint32_t place(std::size_t n) {
    return static_cast<std::uint32_t>(n);
}

// Good for one read(): the cursor, the line count and the heading are not reset. The text is only
// viewed, so it must outlive the reader.
class DelimitedReader {
  public:
    DelimitedReader(std::string_view text, bool csv) : s_(text), sep_(csv ? ',' : '\t') {}

    // Hands each row to sink as it is read; one row's storage serves them all.
    void read(RowSink& sink, TableProblems& problems) {
        problems_ = &problems;
        bool haveHeading = false;
        InRow& row = row_;
        // A line end at the very end of the text leaves nothing to read, so it makes no extra row.
        while (i_ < s_.size()) {
            // Taken before the row is read, because quoted cells that run over line ends move
            // line_ on.
            const std::size_t rowLine = line_;
            if (!readRow(rowLine)) return;
            if (blank(row.cells)) continue;  // an empty line, or a row of empty cells
            if (!haveHeading) {
                // A copy is needed: the next readRow() overwrites row_.
                heading_ = row.cells;
                // Unnamed columns at the end are a spreadsheet's trailing separators; a row may
                // still fill them (notes beside the table), up to the heading's own width.
                width_ = heading_.size();
                // A name written as "" in quotes counts as named and stops the trimming. The
                // heading a,b,, keeps two names while width_ stays 4.
                while (!heading_.empty() && heading_.back().text.empty() && !heading_.back().quoted)
                    heading_.pop_back();
                sink.heading(heading_);
                haveHeading = true;
                continue;
            }
            // Cells past the heading's last column are taken for trailing separators while empty.
            while (row.cells.size() > heading_.size() && row.cells.back().text.empty())
                row.cells.pop_back();
            // With the heading a,b,, (two names, width 4) the row 1,2,note passes with three
            // cells. A row of one cell is too short and one of five filled cells too long, while
            // 1,2,,,, was trimmed to two above and passes.
            if (row.cells.size() < heading_.size() || row.cells.size() > width_) {
                problems.add({rowLine, 0, "",
                              "セルが " + std::to_string(row.cells.size()) + " 個あります（見出しは " +
                                  std::to_string(width_) + " 列）"});
                // Only this row is left out; reading goes on, so the rows after it are still
                // checked and handed over.
                continue;
            }
            row.line = rowLine;
            sink.row(row);
        }
        if (!haveHeading) problems.add({1, 0, "", "見出しの行がありません"});
    }

  private:
    // Cells written as "" are empty here too, so a row of nothing but those is passed over.
    static bool blank(const std::vector<InCell>& cells) {
        return std::all_of(cells.begin(), cells.end(),
                           [](const InCell& c) { return c.text.empty(); });
    }
    // Needs i_ < s_.size(). A CR without an LF after it is no line end and stays in its cell.
    bool atLineEnd() const {
        return s_[i_] == '\n' || (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n');
    }
    // Call only where atLineEnd() holds: a CR is taken to have its LF behind it, and both are
    // skipped as one line.
    void skipLineEnd() {
        i_ += s_[i_] == '\r' ? 2 : 1;
        ++line_;
    }

    // The name of the column a cell of the row being read falls in, where the heading has one.
    std::string columnAt(std::size_t index) const {
        return index < heading_.size() ? heading_[index].text : "";
    }
    // Position counts from 1, the heading's index from 0. While the heading itself is being read
    // heading_ is still empty, so the column stays blank.
    void problem(std::size_t line, std::size_t position, std::string reason) {
        problems_->add({line, position, columnAt(position - 1), std::move(reason)});
    }

    // Reads one physical row (quoted cells may run over line ends) into row_: its cells keep the
    // room of the previous row's. False when the row has too many cells to be read on.
    bool readRow(std::size_t rowLine) {
        std::vector<InCell>& cells = row_.cells;
        std::size_t n = 0;
        for (;;) {
            // Tested before another cell is taken, so a row of exactly kMaxRowCells cells is still
            // accepted.
            if (n == kMaxRowCells) {
                problems_->add({rowLine, 0, "",
                                "1 行のセルが " + std::to_string(kMaxRowCells) +
                                    " 個を超えています。表として読めません"});
                return false;
            }
            // Grows only when this row is wider than those before it. It has to come before slot
            // is bound, since growing may move the cells.
            if (n == cells.size()) cells.emplace_back();
            InCell& slot = cells[n++];
            slot.line = place(rowLine);
            slot.position = place(n);
            // The slot may hold a cell of the previous row, so the flag has to be cleared as well
            // as the text.
            slot.quoted = false;
            std::string& cell = slot.text;
            cell.clear();
            if (i_ < s_.size() && s_[i_] == '"') {
                slot.quoted = true;
                const std::size_t startLine = line_;
                ++i_;
                bool closed = false;
                while (i_ < s_.size()) {
                    const char c = s_[i_++];
                    if (c == '"') {
                        // A doubled quote stands for one and does not close the cell: "a""b" reads
                        // as a"b.
                        if (i_ < s_.size() && s_[i_] == '"') {
                            cell += '"';
                            ++i_;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    // Line ends inside quotes belong to the cell but still count, so that later
                    // problems name the right line.
                    if (c == '\n') ++line_;
                    cell += c;
                }
                // The search ran to the end of the text, so line_ is now far from the cause;
                // startLine names the line of the opening quote.
                if (!closed) {
                    problem(startLine, n, "引用符 (\") が閉じられていません");
                    cells.resize(n);
                    return true;
                }
                if (i_ < s_.size() && s_[i_] != sep_ && !atLineEnd()) {
                    // The stray characters are added to the cell up to the next separator or line
                    // end, which keeps the following cells in their columns: "a"b,c gives ab and
                    // c.
                    problem(line_, n, "閉じた引用符 (\") の後に文字があります");
                    while (i_ < s_.size() && s_[i_] != sep_ && !atLineEnd()) cell += s_[i_++];
                }
            } else {
                // An unquoted cell runs to the separator or the line's end, taken in one piece.
                const char* const start = s_.data() + i_;
                const char* const end = s_.data() + s_.size();
                const char* p = start;
                while (p < end && *p != sep_ && *p != '\n' &&
                       !(*p == '\r' && p + 1 < end && p[1] == '\n'))
                    ++p;
                i_ += static_cast<std::size_t>(p - start);
                cell.assign(start, static_cast<std::size_t>(p - start));
            }
            if (i_ < s_.size() && s_[i_] == sep_) {
                // The loop goes round even at the end of the text, so a separator there is
                // followed by one more, empty cell: 1,2, has three.
                ++i_;
                continue;
            }
            // Both branches above stop at a separator, a line end or the end of the text; with the
            // separator handled, what is left here is a line end.
            if (i_ < s_.size()) skipLineEnd();
            // Drops the cells left over from a wider row before this one.
            cells.resize(n);
            return true;
        }
    }

    std::string_view s_;
    char sep_;
    std::size_t i_ = 0;
    // Counts from 1; moved on by skipLineEnd() and by line ends inside quoted cells.
    std::size_t line_ = 1;
    std::vector<InCell> heading_;
    std::size_t width_ = 0;  // the heading's cells, unnamed ones at its end included
    InRow row_;
    TableProblems* problems_ = nullptr;
};

// JSON: an array of flat objects. The first syntax error ends the reading.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : s_(text) {}

    // Hands each object to sink as it is read. A syntax error ends the reading; the rows read
    // before it were handed over all the same, and the problem refuses the table.
    void read(RowSink& sink, TableProblems& problems) {
        // The cursor stays where the parsing failed, so line_ is the line of the error.
        if (!readArray(sink)) problems.add({line_, 0, "", error_});
    }

  private:
    // Keeps the first reason and returns false, so that callers can return its result directly and
    // unwind to read().
    bool fail(std::string reason) {
        if (error_.empty()) error_ = std::move(reason);
        return false;
    }
    void skipSpace() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) {
            if (s_[i_] == '\n') ++line_;
            ++i_;
        }
    }
    // White space is skipped even when c is not found; any other character is left for the next
    // attempt.
    bool take(char c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool expect(char c) { return take(c) || fail(std::string("JSON の「") + c + "」がありません"); }

    // An empty array is accepted. After a comma another object must follow, so a comma before the
    // closing bracket is an error.
    bool readArray(RowSink& sink) {
        if (!expect('[')) return false;
        if (take(']')) return atEnd();
        // One row serves all objects: its lists are cleared on each turn, while object keeps
        // counting from 1.
        InRow row;
        do {
            row.cells.clear();
            row.names.clear();
            ++row.object;
            if (!readObject(row)) return false;
            sink.row(row);
        } while (take(','));
        return expect(']') && atEnd();
    }
    bool atEnd() {
        skipSpace();
        return i_ == s_.size() || fail("JSON の配列の後に文字があります");
    }

    bool readObject(InRow& row) {
        if (!expect('{')) return false;
        // Set after expect() has skipped the white space, so it is the line of the opening brace.
        row.line = line_;
        // An object without members still reaches the sink, as a row without cells.
        if (take('}')) return true;
        do {
            // Moves to the name before its line is noted; otherwise a name on a new line would
            // carry the line of the member before it.
            skipSpace();
            if (row.cells.size() == kMaxRowCells)
                return fail("JSON のオブジェクトのメンバーが " + std::to_string(kMaxRowCells) +
                            " 個を超えています");
            InCell name{{}, place(line_), place(row.cells.size() + 1), true};
            // The value takes over the name's line and position, even if it stands on a later
            // line; readValue() then sets its own quoted flag.
            InCell cell = name;
            if (!readString(name.text) || !expect(':') || !readValue(cell.text, cell.quoted))
                return false;
            // Both lists grow together, so names[k] belongs to cells[k]. A name that occurs twice
            // gives two cells.
            row.names.push_back(std::move(name));
            row.cells.push_back(std::move(cell));
        } while (take(','));
        return expect('}');
    }

    // Null, arrays and nested objects match none of the forms below and are refused.
    bool readValue(std::string& out, bool& quoted) {
        skipSpace();
        if (i_ >= s_.size()) return fail("JSON の値がありません");
        quoted = s_[i_] == '"';
        if (quoted) return readString(out);
        for (auto [word, flag] : {std::pair<std::string_view, char>{"true", '1'},
                                  std::pair<std::string_view, char>{"false", '0'}}) {
            // What follows the word is not looked at here: in trueish the rest, ish, fails later,
            // when a comma or the closing brace is expected.
            if (s_.substr(i_, word.size()) == word) {
                i_ += word.size();
                out.assign(1, flag);
                return true;
            }
        }
        const std::size_t start = i_;
        while (i_ < s_.size() &&
               (std::string_view("0123456789+-.eE").find(s_[i_]) != std::string_view::npos))
            ++i_;
        if (i_ == start) return fail("JSON の値は文字列か数値にしてください");
        // Numbers stay text as written: 1.50 remains 1.50, with nothing lost to rounding.
        out = std::string(s_.substr(start, i_ - start));
        return true;
    }

    // Takes exactly four digits of either case; cp is of use only when the result is true.
    bool readHex4(unsigned long& cp) {
        if (i_ + 4 > s_.size()) return false;
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            cp = cp * 16 + static_cast<unsigned long>(d);
        }
        return true;
    }

    bool readString(std::string& out) {
        if (!expect('"')) return false;
        out.clear();
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return true;
            // A bare line feed is refused, so line_ needs no counting inside strings.
            if (c == '\n') return fail("JSON の文字列の中で行が変わっています");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte of the text leaves the loop and is reported as an
            // unclosed string.
            if (i_ >= s_.size()) break;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned long cp = 0;
                    if (!readHex4(cp)) return fail("JSON の \\u の後が 16 進 4 桁ではありません");
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        unsigned long low = 0;
                        if (s_.substr(i_, 2) != "\\u" || (i_ += 2, !readHex4(low)) ||
                            low < 0xDC00 || low >= 0xE000)
                            return fail("JSON の \\u のサロゲートが対になっていません");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return fail(std::string("JSON の文字列に不正な「\\") + e + "」があります");
            }
        }
        return fail("JSON の文字列が閉じられていません");
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    std::string error_;
};

}  // namespace

// Matches lower case only; tableFormatOfPath() folds the extension before it asks here.
std::optional<TableFormat> tableFormatNamed(std::string_view name) {
    if (name == "csv") return TableFormat::Csv;
    if (name == "tsv") return TableFormat::Tsv;
    if (name == "json") return TableFormat::Json;
    if (name == "xlsx") return TableFormat::Xlsx;
    return std::nullopt;
}

std::optional<TableFormat> tableFormatOfPath(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory: out.v2/table has no
    // extension.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    const std::string ext = lower(path.substr(dot + 1));
    if (ext == "txt") return TableFormat::Tsv;
    return tableFormatNamed(ext);
}

namespace {

// Appends a CSV or TSV cell, quoted where needed (or always); no string of its own is made.
void appendQuoted(std::string& line, std::string_view cell, char sep, bool always = false) {
    // One pass over the cell, not one search for each of the four bytes.
    const bool plain = std::none_of(cell.begin(), cell.end(), [sep](char c) {
        return c == sep || c == '"' || c == '\r' || c == '\n';
    });
    // An empty cell counts as plain, so it becomes "" only when quoting is forced.
    if (!always && plain) {
        line += cell;
        return;
    }
    line += '"';
    for (char c : cell) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

}  // namespace

std::string csvQuoted(std::string_view cell) {
    std::string out;
    appendQuoted(out, cell, ',');
    return out;
}

std::string tsvQuoted(std::string_view cell) {
    std::string out;
    appendQuoted(out, cell, '\t');
    return out;
}

// A problem past the limit is still counted, so empty() and count() stay right when its text is
// dropped.
void TableProblems::add(TableProblem problem) {
    if (kept_.size() < kKept) kept_.push_back(std::move(problem));
    ++count_;
}

// The limit is doubled here so that two full lists of kKept fit into one. The count takes in the
// problems that the other list had already dropped.
void TableProblems::add(const TableProblems& more) {
    for (const TableProblem& p : more.kept_)
        if (kept_.size() < kKept * 2) kept_.push_back(p);
    count_ += more.count_;
}

std::string jsonString(std::string_view utf8) {
    return jsonQuoted(utf8);
}

// Holds the stream by reference, so it must outlive the writer. For JSON the heading is not
// written but kept as member names, which every row then repeats.
TableWriter::TableWriter(std::ostream& out, TableFormat format, std::vector<std::string> heading,
                         bool quoteText)
    : out_(out), format_(format), quoteText_(false) {
    if (format_ == TableFormat::Json) {
        for (const std::string& h : heading) memberNames_.push_back(jsonString(h) + ": ");
        out_ << "[\n";
        return;
    }
    beginRow();
    for (const std::string& h : heading) cell(h, false);
    endRow();
    firstRow_ = true;
    quoteText_ = quoteText;  // the heading's names are quoted only where needed
}

void TableWriter::row(const std::vector<OutCell>& cells) {
    beginRow();
    for (const OutCell& c : cells) cell(c.text, c.number);
    endRow();
}

void TableWriter::beginRow() {
    line_.clear();
    column_ = 0;
    // The comma goes before each object but the first, since a row cannot tell whether another
    // will follow.
    if (format_ == TableFormat::Json) line_ += firstRow_ ? "{" : ",\n{";
}

void TableWriter::cell(std::string_view text, bool number) {
    if (format_ == TableFormat::Json) {
        if (column_ > 0) line_ += ", ";
        // Not bounds-checked: a JSON row must not have more cells than the heading has names.
        line_ += memberNames_[column_];
        if (number)
            line_ += text;
        else
            line_ += jsonString(text);
    } else {
        const char sep = format_ == TableFormat::Csv ? ',' : '\t';
        if (column_ > 0) line_ += sep;
        // A number never needs quotes.
        if (!number)
            appendQuoted(line_, text, sep, quoteText_);
        else
            line_ += text;
    }
    ++column_;
}

void TableWriter::cell(unsigned number) {
    // Ample room: a 32-bit unsigned has at most 10 digits.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    // The other overload adds the member name and moves column_ on itself, hence the return before
    // the increment below.
    if (format_ == TableFormat::Json) return cell(text, true);
    // Most cells of a dump are numbers: written straight into the row.
    if (column_ > 0) line_.push_back(format_ == TableFormat::Csv ? ',' : '\t');
    line_.append(text);
    ++column_;
}

void TableWriter::endRow() {
    // A JSON object gets no line end here; the next beginRow() or finish() writes it, after the
    // comma if there is one.
    line_ += format_ == TableFormat::Json ? "}" : "\n";
    out_ << line_;
    firstRow_ = false;
}

void TableWriter::finish() {
    // Without any row the line feed after the opening bracket is already there, so an empty array
    // comes out as two lines with no blank one between.
    if (format_ == TableFormat::Json) out_ << (firstRow_ ? "]\n" : "\n]\n");
}

TableProblems readTableRows(std::string_view text, TableFormat format, RowSink& sink) {
    // Comes before the byte order mark is looked for, since a workbook is binary and not UTF-8
    // text.
    if (format == TableFormat::Xlsx) return readXlsxRows(text, sink);
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    TableProblems problems;
    if (format == TableFormat::Json)
        JsonReader(text).read(sink, problems);
    else
        DelimitedReader(text, format == TableFormat::Csv).read(sink, problems);
    return problems;
}

// The sink copies each row because the reader reuses its storage. Rows of a CSV or TSV that were
// read well stay in the result beside the problems.
InTable readTable(std::string_view text, TableFormat format) {
    struct Collect : RowSink {
        InTable& table;
        explicit Collect(InTable& t) : table(t) {}
        void heading(const std::vector<InCell>& names) override { table.heading = names; }
        void row(const InRow& row) override { table.rows.push_back(row); }
    };
    InTable table;
    Collect collect(table);
    table.problems = readTableRows(text, format, collect);
    // A JSON syntax error leaves no rows: the table cannot be trusted in any part.
    if (format == TableFormat::Json && !table.problems.empty()) table.rows.clear();
    return table;
}

}  // namespace varn::cli
