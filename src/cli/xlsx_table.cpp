#include "cli/xlsx_table.h"

#include <expat.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace varn::cli {
namespace {

// No part of a workbook may unpack to more than a table's largest size: an archive that claims
// more is refused before it is unpacked.
constexpr std::uint64_t kMaxPartSize = std::uint64_t{64} << 20;

// ---- writing ----

// libxlsxwriter writes to a file: a fresh name in the system's temporary folder, removed after.
std::filesystem::path temporaryWorkbook() {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    const auto dir = std::filesystem::temp_directory_path(ec);
    return (ec ? std::filesystem::path(".") : dir) /
           ("varn-unit-" + std::to_string(static_cast<unsigned long>(::getpid())) + "-" +
            std::to_string(counter++) + ".xlsx");
}

// ---- reading ----

struct Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

// A part of the archive, or nothing where it is missing; refused beyond kMaxPartSize.
std::optional<std::string> readPart(zip_t* zip, const std::string& name, std::string& refusal) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name.c_str(), 0, &st) != 0) return std::nullopt;
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize) {
        refusal = ".xlsx の中の " + name + " が大きすぎます（64 MiB まで）";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
    if (!file) {
        refusal = ".xlsx の中の " + name + " を読めません";
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = zip_fread(file, out.data(), st.size);
    zip_fclose(file);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        refusal = ".xlsx の中の " + name + " が壊れています";
        return std::nullopt;
    }
    return out;
}

// An element's local name, without its namespace prefix.
std::string_view localName(const XML_Char* name) {
    std::string_view n(name);
    const std::size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

const XML_Char* attribute(const XML_Char** attrs, std::string_view wanted) {
    for (int i = 0; attrs[i]; i += 2)
        if (localName(attrs[i]) == wanted) return attrs[i + 1];
    return nullptr;
}

// Runs expat over a part with a handler object; false with a message on an XML error.
template <class Handler>
bool parseXml(const std::string& xml, Handler& handler, std::string& refusal,
              const std::string& part) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser) {
        refusal = "XML を読む準備ができません";
        return false;
    }
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(
        parser.get(),
        [](void* h, const XML_Char* name, const XML_Char** attrs) {
            static_cast<Handler*>(h)->start(localName(name), attrs);
        },
        [](void* h, const XML_Char* name) { static_cast<Handler*>(h)->end(localName(name)); });
    XML_SetCharacterDataHandler(parser.get(), [](void* h, const XML_Char* s, int len) {
        static_cast<Handler*>(h)->text(std::string_view(s, static_cast<std::size_t>(len)));
    });
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
        XML_STATUS_ERROR) {
        refusal = ".xlsx の中の " + part + " の XML が壊れています（" +
                  std::to_string(XML_GetCurrentLineNumber(parser.get())) + " 行目: " +
                  XML_ErrorString(XML_GetErrorCode(parser.get())) + "）";
        return false;
    }
    if (!handler.refusal.empty()) {
        refusal = handler.refusal;
        return false;
    }
    return true;
}

// The first sheet's relationship id in workbook.xml, and its part in the relationships.
struct FirstSheet {
    std::string id, refusal;
    void start(std::string_view name, const XML_Char** attrs) {
        if (name == "sheet" && id.empty())
            if (const XML_Char* r = attribute(attrs, "id")) id = r;
    }
    void end(std::string_view) {}
    void text(std::string_view) {}
};
struct SheetTarget {
    std::string id, target, refusal;
    void start(std::string_view name, const XML_Char** attrs) {
        if (name != "Relationship") return;
        const XML_Char* i = attribute(attrs, "Id");
        const XML_Char* t = attribute(attrs, "Target");
        if (i && t && id == i) target = t;
    }
    void end(std::string_view) {}
    void text(std::string_view) {}
};

// The shared strings: each <si>'s text runs, without the phonetic guides (<rPh>) Japanese Excel
// adds to them.
struct SharedStrings {
    std::vector<std::string> strings;
    std::string refusal;
    bool inText = false;
    int phonetic = 0;
    std::size_t bytes = 0;
    void start(std::string_view name, const XML_Char**) {
        if (name == "si") strings.emplace_back();
        if (name == "rPh") ++phonetic;
        if (name == "t") inText = phonetic == 0 && !strings.empty();
    }
    void end(std::string_view name) {
        if (name == "rPh") --phonetic;
        if (name == "t") inText = false;
    }
    void text(std::string_view s) {
        if (inText) strings.back() += s;
    }
};

// The column index of a reference such as "AB12" (0-based), or nothing for no letters.
std::optional<std::size_t> columnOf(std::string_view ref) {
    std::size_t col = 0, letters = 0;
    for (char c : ref) {
        if (c < 'A' || c > 'Z') break;
        col = col * 26 + static_cast<std::size_t>(c - 'A' + 1);
        if (++letters > 3) return std::nullopt;
    }
    if (letters == 0) return std::nullopt;
    return col - 1;
}

// The sheet, row by row: each row's cells placed by their references, handed to the sink.
class SheetRows {
  public:
    SheetRows(const std::vector<std::string>& strings, RowSink& sink)
        : strings_(strings), sink_(sink) {}

    std::string refusal;

    void start(std::string_view name, const XML_Char** attrs) {
        if (!refusal.empty()) return;
        if (name == "row") {
            cells_.clear();
            const XML_Char* r = attribute(attrs, "r");
            rowNumber_ = r ? std::strtoul(r, nullptr, 10) : rowNumber_ + 1;
            return;
        }
        if (name == "c") {
            const XML_Char* r = attribute(attrs, "r");
            const auto col = r ? columnOf(r) : std::optional<std::size_t>(cells_.size());
            if (!col || *col >= kMaxRowCells) {
                refusal = std::to_string(rowNumber_) + " 行目のセルが " +
                          std::to_string(kMaxRowCells) + " 列を超えています。表として読めません";
                return;
            }
            const XML_Char* t = attribute(attrs, "t");
            type_ = t ? t : "n";
            while (cells_.size() <= *col) {
                InCell empty;
                empty.line = static_cast<std::uint32_t>(rowNumber_);
                empty.position = static_cast<std::uint32_t>(cells_.size() + 1);
                cells_.push_back(std::move(empty));
            }
            cell_ = &cells_[*col];
            cell_->quoted = type_ != "n" && type_ != "b";
            value_.clear();
            return;
        }
        if (cell_ && (name == "v" || (name == "t" && type_ == "inlineStr"))) inValue_ = true;
    }

    void end(std::string_view name) {
        if (!refusal.empty()) return;
        if (name == "v" || name == "t") inValue_ = false;
        if (name == "c" && cell_) {
            cell_->text = cellText();
            cell_ = nullptr;
        }
        if (name == "row") handRow();
    }

    void text(std::string_view s) {
        if (inValue_ && value_.size() < kMaxPartSize) value_ += s;
    }

  private:
    std::string cellText() const {
        if (type_ == "s") {
            std::size_t index = 0;
            const auto [end, ec] =
                std::from_chars(value_.data(), value_.data() + value_.size(), index);
            if (ec != std::errc() || end != value_.data() + value_.size() ||
                index >= strings_.size())
                return "\xEF\xBF\xBD";  // no string: a character no cell can store
            return strings_[index];
        }
        return value_;  // a number, a truth value as 1 or 0, a text, an error such as #N/A
    }

    void handRow() {
        const bool blank = std::all_of(cells_.begin(), cells_.end(),
                                       [](const InCell& c) { return c.text.empty(); });
        if (blank) return;
        if (!haveHeading_) {
            while (!cells_.empty() && cells_.back().text.empty()) cells_.pop_back();
            headingSize_ = cells_.size();
            sink_.heading(cells_);
            haveHeading_ = true;
            return;
        }
        // A sheet leaves empty cells out: the row is as wide as the heading, or wider where it
        // holds something past the heading's last name (a note, a cell of no column).
        while (cells_.size() > headingSize_ && cells_.back().text.empty()) cells_.pop_back();
        while (cells_.size() < headingSize_) {
            InCell empty;
            empty.line = static_cast<std::uint32_t>(rowNumber_);
            empty.position = static_cast<std::uint32_t>(cells_.size() + 1);
            cells_.push_back(std::move(empty));
        }
        InRow row;
        row.line = rowNumber_;
        row.cells = std::move(cells_);
        sink_.row(row);
        cells_ = std::move(row.cells);
    }

    const std::vector<std::string>& strings_;
    RowSink& sink_;
    std::vector<InCell> cells_;
    InCell* cell_ = nullptr;
    std::string type_;
    std::string value_;
    bool inValue_ = false;
    bool haveHeading_ = false;
    std::size_t headingSize_ = 0;
    std::size_t rowNumber_ = 0;

  public:
    bool sawHeading() const { return haveHeading_; }
};

}  // namespace

bool xlsxAvailable() {
    return true;
}

Result<std::string> writeXlsx(const std::vector<std::string>& heading,
                              const std::vector<std::vector<OutCell>>& rows) {
    const std::filesystem::path path = temporaryWorkbook();
    const Error failed{ErrorCode::WriteFailed, ".xlsx を作れませんでした"};
    lxw_workbook* book = workbook_new(path.string().c_str());
    if (!book) return failed;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "units");
    bool ok = sheet != nullptr;
    for (std::size_t c = 0; ok && c < heading.size(); ++c)
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), heading[c].c_str(),
                                    nullptr) == LXW_NO_ERROR;
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; ok && c < rows[r].size(); ++c) {
            const OutCell& cell = rows[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            if (cell.number)
                ok = worksheet_write_number(sheet, row, col, std::stod(cell.text), nullptr) ==
                     LXW_NO_ERROR;
            else if (!cell.text.empty())
                ok = worksheet_write_string(sheet, row, col, cell.text.c_str(), nullptr) ==
                     LXW_NO_ERROR;
        }
    }
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    std::string bytes;
    if (ok) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        ok = in.good() || in.eof();
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!ok) return failed;
    return bytes;
}

TableProblems readXlsxRows(std::string_view bytes, RowSink& sink) {
    TableProblems problems;
    const auto refuse = [&problems](std::string reason) {
        problems.add({0, 0, "", std::move(reason)});
        return problems;
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return refuse(".xlsx を読む準備ができません");
    Archive archive;
    archive.zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive.zip) {
        zip_source_free(source);
        return refuse(".xlsx として読めません（zip の形になっていません）");
    }
    std::string refusal;
    // The first sheet: the workbook names it, its relationships give its part.
    std::string sheetPart = "xl/worksheets/sheet1.xml";
    if (const auto book = readPart(archive.zip, "xl/workbook.xml", refusal)) {
        FirstSheet first;
        if (!parseXml(*book, first, refusal, "xl/workbook.xml")) return refuse(refusal);
        if (const auto rels = readPart(archive.zip, "xl/_rels/workbook.xml.rels", refusal)) {
            SheetTarget target{first.id, {}, {}};
            if (!parseXml(*rels, target, refusal, "xl/_rels/workbook.xml.rels"))
                return refuse(refusal);
            if (!target.target.empty())
                sheetPart = target.target[0] == '/' ? target.target.substr(1)
                                                    : "xl/" + target.target;
        }
    }
    if (!refusal.empty()) return refuse(refusal);
    SharedStrings shared;
    if (const auto xml = readPart(archive.zip, "xl/sharedStrings.xml", refusal))
        if (!parseXml(*xml, shared, refusal, "xl/sharedStrings.xml")) return refuse(refusal);
    if (!refusal.empty()) return refuse(refusal);
    const auto sheet = readPart(archive.zip, sheetPart, refusal);
    if (!sheet) return refuse(refusal.empty() ? ".xlsx にシートがありません" : refusal);
    SheetRows rows(shared.strings, sink);
    if (!parseXml(*sheet, rows, refusal, sheetPart)) return refuse(refusal);
    if (!rows.sawHeading()) problems.add({1, 0, "", "見出しの行がありません"});
    return problems;
}

}  // namespace varn::cli
