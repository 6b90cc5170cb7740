#include "cli/table_io.h"

#include <charconv>
#include <ostream>
#include <utility>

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

class DelimitedReader {
  public:
    DelimitedReader(std::string_view text, bool csv)
        : s_(text), sep_(csv ? ',' : '\t'), csv_(csv) {}

    // Hands each row to sink as it is read; one row's storage serves them all.
    void read(RowSink& sink, std::vector<TableProblem>& problems) {
        problems_ = &problems;
        bool haveHeading = false;
        InRow& row = row_;
        while (i_ < s_.size()) {
            const std::size_t rowLine = line_;
            readRow(rowLine);
            if (row.cells.size() == 1 && row.cells[0].text.empty() && !lastQuoted_)
                continue;  // an empty line
            if (!haveHeading) {
                heading_ = row.cells;
                sink.heading(heading_);
                haveHeading = true;
                continue;
            }
            if (row.cells.size() != heading_.size()) {
                problems.push_back({rowLine, 0, "",
                                    "セルが " + std::to_string(row.cells.size()) +
                                        " 個あります（見出しは " + std::to_string(heading_.size()) +
                                        " 列）"});
                continue;
            }
            row.line = rowLine;
            sink.row(row);
        }
        if (!haveHeading) problems.push_back({1, 0, "", "見出しの行がありません"});
    }

  private:
    bool atLineEnd() const {
        return s_[i_] == '\n' || (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n');
    }
    void skipLineEnd() {
        i_ += s_[i_] == '\r' ? 2 : 1;
        ++line_;
    }

    // The name of the column a cell of the row being read falls in, where the heading has one.
    std::string columnAt(std::size_t index) const {
        return index < heading_.size() ? heading_[index].text : "";
    }
    void problem(std::size_t line, std::size_t position, std::string reason) {
        problems_->push_back({line, position, columnAt(position - 1), std::move(reason)});
    }

    // Reads one physical row (quoted cells may run over line ends) into row_: its cells keep the
    // room of the previous row's.
    void readRow(std::size_t rowLine) {
        std::vector<InCell>& cells = row_.cells;
        std::size_t n = 0;
        lastQuoted_ = false;
        for (;;) {
            if (n == cells.size()) cells.emplace_back();
            InCell& slot = cells[n++];
            slot.line = place(rowLine);
            slot.position = place(n);
            std::string& cell = slot.text;
            cell.clear();
            if (csv_ && i_ < s_.size() && s_[i_] == '"') {
                lastQuoted_ = true;
                const std::size_t startLine = line_;
                ++i_;
                bool closed = false;
                while (i_ < s_.size()) {
                    const char c = s_[i_++];
                    if (c == '"') {
                        if (i_ < s_.size() && s_[i_] == '"') {
                            cell += '"';
                            ++i_;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == '\n') ++line_;
                    cell += c;
                }
                if (!closed) {
                    problem(startLine, n, "引用符 (\") が閉じられていません");
                    cells.resize(n);
                    return;
                }
                if (i_ < s_.size() && s_[i_] != sep_ && !atLineEnd()) {
                    problem(line_, n, "閉じた引用符 (\") の後に文字があります");
                    while (i_ < s_.size() && s_[i_] != sep_ && !atLineEnd()) cell += s_[i_++];
                }
            } else {
                // An unquoted cell runs to the separator or the line's end, taken in one piece.
                const std::size_t start = i_;
                while (i_ < s_.size() && s_[i_] != sep_ && s_[i_] != '\n' && !atLineEnd()) ++i_;
                cell.assign(s_.data() + start, i_ - start);
            }
            if (i_ < s_.size() && s_[i_] == sep_) {
                ++i_;
                continue;
            }
            if (i_ < s_.size()) skipLineEnd();
            cells.resize(n);
            return;
        }
    }

    std::string_view s_;
    char sep_;
    bool csv_;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    bool lastQuoted_ = false;
    std::vector<InCell> heading_;
    InRow row_;
    std::vector<TableProblem>* problems_ = nullptr;
};

// JSON: an array of flat objects. The first syntax error ends the reading.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : s_(text) {}

    // Hands each object to sink as it is read. A syntax error ends the reading; the rows read
    // before it were handed over all the same, and the problem refuses the table.
    void read(RowSink& sink, std::vector<TableProblem>& problems) {
        if (!readArray(sink)) problems.push_back({line_, 0, "", error_});
    }

  private:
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
    bool take(char c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool expect(char c) { return take(c) || fail(std::string("JSON の「") + c + "」がありません"); }

    bool readArray(RowSink& sink) {
        if (!expect('[')) return false;
        if (take(']')) return atEnd();
        InRow row;
        do {
            row.cells.clear();
            row.names.clear();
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
        row.line = line_;
        if (take('}')) return true;
        do {
            skipSpace();
            InCell name{{}, place(line_), place(row.cells.size() + 1)};
            InCell cell = name;
            if (!readString(name.text) || !expect(':') || !readValue(cell.text)) return false;
            row.names.push_back(std::move(name));
            row.cells.push_back(std::move(cell));
        } while (take(','));
        return expect('}');
    }

    bool readValue(std::string& out) {
        skipSpace();
        if (i_ >= s_.size()) return fail("JSON の値がありません");
        if (s_[i_] == '"') return readString(out);
        for (auto [word, flag] : {std::pair<std::string_view, char>{"true", '1'},
                                  std::pair<std::string_view, char>{"false", '0'}}) {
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
        out = std::string(s_.substr(start, i_ - start));
        return true;
    }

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
            if (c == '\n') return fail("JSON の文字列の中で行が変わっています");
            if (c != '\\') {
                out += c;
                continue;
            }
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

std::optional<TableFormat> tableFormatNamed(std::string_view name) {
    if (name == "csv") return TableFormat::Csv;
    if (name == "tsv") return TableFormat::Tsv;
    if (name == "json") return TableFormat::Json;
    return std::nullopt;
}

std::optional<TableFormat> tableFormatOfPath(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    const std::string ext = lower(path.substr(dot + 1));
    if (ext == "txt") return TableFormat::Tsv;
    return tableFormatNamed(ext);
}

namespace {

// Appends a CSV cell, quoted only where needed; no string of its own is made.
void appendCsv(std::string& line, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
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
    appendCsv(out, cell);
    return out;
}

std::string jsonString(std::string_view utf8) {
    return jsonQuoted(utf8);
}

TableWriter::TableWriter(std::ostream& out, TableFormat format, std::vector<std::string> heading)
    : out_(out), format_(format) {
    if (format_ == TableFormat::Json) {
        for (const std::string& h : heading) memberNames_.push_back(jsonString(h) + ": ");
        out_ << "[\n";
        return;
    }
    beginRow();
    for (const std::string& h : heading) cell(h, false);
    endRow();
    firstRow_ = true;
}

void TableWriter::row(const std::vector<OutCell>& cells) {
    beginRow();
    for (const OutCell& c : cells) cell(c.text, c.number);
    endRow();
}

void TableWriter::beginRow() {
    line_.clear();
    column_ = 0;
    if (format_ == TableFormat::Json) line_ += firstRow_ ? "{" : ",\n{";
}

void TableWriter::cell(std::string_view text, bool number) {
    if (format_ == TableFormat::Json) {
        if (column_ > 0) line_ += ", ";
        line_ += memberNames_[column_];
        if (number)
            line_ += text;
        else
            line_ += jsonString(text);
    } else {
        if (column_ > 0) line_ += format_ == TableFormat::Csv ? ',' : '\t';
        // A number never needs quotes.
        if (format_ == TableFormat::Csv && !number)
            appendCsv(line_, text);
        else
            line_ += text;
    }
    ++column_;
}

void TableWriter::cell(unsigned number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    if (format_ == TableFormat::Json) return cell(text, true);
    // Most cells of a dump are numbers: written straight into the row.
    if (column_ > 0) line_.push_back(format_ == TableFormat::Csv ? ',' : '\t');
    line_.append(text);
    ++column_;
}

void TableWriter::endRow() {
    line_ += format_ == TableFormat::Json ? "}" : "\n";
    out_ << line_;
    firstRow_ = false;
}

void TableWriter::finish() {
    if (format_ == TableFormat::Json) out_ << (firstRow_ ? "]\n" : "\n]\n");
}

std::vector<TableProblem> readTableRows(std::string_view text, TableFormat format, RowSink& sink) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    std::vector<TableProblem> problems;
    if (format == TableFormat::Json)
        JsonReader(text).read(sink, problems);
    else
        DelimitedReader(text, format == TableFormat::Csv).read(sink, problems);
    return problems;
}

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
