#include "cli/xlsx_table.h"

#include <dlfcn.h>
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

// ---- the libraries ----

// libxlsxwriter, libzip and expat are loaded at the first workbook, not at every start of the
// tool: mapping and relocating them with what they pull in (libcrypto above all) costs each
// command more than a whole dump to CSV takes.
struct Libraries {
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::zip_error_init) zip_error_init = nullptr;
    decltype(&::zip_error_fini) zip_error_fini = nullptr;
    decltype(&::zip_source_buffer_create) zip_source_buffer_create = nullptr;
    decltype(&::zip_source_free) zip_source_free = nullptr;
    decltype(&::zip_open_from_source) zip_open_from_source = nullptr;
    decltype(&::zip_discard) zip_discard = nullptr;
    decltype(&::zip_stat_init) zip_stat_init = nullptr;
    decltype(&::zip_stat) zip_stat = nullptr;
    decltype(&::zip_fopen) zip_fopen = nullptr;
    decltype(&::zip_fread) zip_fread = nullptr;
    decltype(&::zip_fclose) zip_fclose = nullptr;
    decltype(&::XML_ParserCreate) XML_ParserCreate = nullptr;
    decltype(&::XML_ParserFree) XML_ParserFree = nullptr;
    decltype(&::XML_SetUserData) XML_SetUserData = nullptr;
    decltype(&::XML_SetElementHandler) XML_SetElementHandler = nullptr;
    decltype(&::XML_SetCharacterDataHandler) XML_SetCharacterDataHandler = nullptr;
    decltype(&::XML_Parse) XML_Parse = nullptr;
    decltype(&::XML_GetCurrentLineNumber) XML_GetCurrentLineNumber = nullptr;
    decltype(&::XML_GetErrorCode) XML_GetErrorCode = nullptr;
    decltype(&::XML_ErrorString) XML_ErrorString = nullptr;
};

template <class F>
bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

struct Loaded {
    Libraries lib;
    std::string failure;  // empty when every function was found
};

Loaded load() {
    Loaded loaded;
    Libraries& lib = loaded.lib;
    const auto open = [&loaded](const char* soname) -> void* {
        void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!library && loaded.failure.empty())
            loaded.failure = std::string(".xlsx に要るライブラリ ") + soname + " を読み込めません";
        return library;
    };
    void* xlsx = open(VARN_XLSXWRITER_SONAME);
    void* zip = open(VARN_ZIP_SONAME);
    void* expat = open(VARN_EXPAT_SONAME);
    if (!loaded.failure.empty()) return loaded;
    bool ok = true;
    ok = bind(xlsx, "workbook_new", lib.workbook_new) && ok;
    ok = bind(xlsx, "workbook_add_worksheet", lib.workbook_add_worksheet) && ok;
    ok = bind(xlsx, "worksheet_write_string", lib.worksheet_write_string) && ok;
    ok = bind(xlsx, "worksheet_write_number", lib.worksheet_write_number) && ok;
    ok = bind(xlsx, "workbook_close", lib.workbook_close) && ok;
    ok = bind(zip, "zip_error_init", lib.zip_error_init) && ok;
    ok = bind(zip, "zip_error_fini", lib.zip_error_fini) && ok;
    ok = bind(zip, "zip_source_buffer_create", lib.zip_source_buffer_create) && ok;
    ok = bind(zip, "zip_source_free", lib.zip_source_free) && ok;
    ok = bind(zip, "zip_open_from_source", lib.zip_open_from_source) && ok;
    ok = bind(zip, "zip_discard", lib.zip_discard) && ok;
    ok = bind(zip, "zip_stat_init", lib.zip_stat_init) && ok;
    ok = bind(zip, "zip_stat", lib.zip_stat) && ok;
    ok = bind(zip, "zip_fopen", lib.zip_fopen) && ok;
    ok = bind(zip, "zip_fread", lib.zip_fread) && ok;
    ok = bind(zip, "zip_fclose", lib.zip_fclose) && ok;
    ok = bind(expat, "XML_ParserCreate", lib.XML_ParserCreate) && ok;
    ok = bind(expat, "XML_ParserFree", lib.XML_ParserFree) && ok;
    ok = bind(expat, "XML_SetUserData", lib.XML_SetUserData) && ok;
    ok = bind(expat, "XML_SetElementHandler", lib.XML_SetElementHandler) && ok;
    ok = bind(expat, "XML_SetCharacterDataHandler", lib.XML_SetCharacterDataHandler) && ok;
    ok = bind(expat, "XML_Parse", lib.XML_Parse) && ok;
    ok = bind(expat, "XML_GetCurrentLineNumber", lib.XML_GetCurrentLineNumber) && ok;
    ok = bind(expat, "XML_GetErrorCode", lib.XML_GetErrorCode) && ok;
    ok = bind(expat, "XML_ErrorString", lib.XML_ErrorString) && ok;
    if (!ok) loaded.failure = ".xlsx に要るライブラリの関数が見つかりません";
    return loaded;
}

// The libraries, loaded once; nothing where they cannot be, with the reason in failure.
const Libraries* libraries(std::string& failure) {
    static const Loaded loaded = load();
    failure = loaded.failure;
    return loaded.failure.empty() ? &loaded.lib : nullptr;
}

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
    const Libraries& lib;
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) lib.zip_discard(zip);
    }
};

// A part of the archive, or nothing where it is missing; refused beyond kMaxPartSize.
std::optional<std::string> readPart(const Libraries& lib, zip_t* zip, const std::string& name, std::string& refusal) {
    zip_stat_t st;
    lib.zip_stat_init(&st);
    if (lib.zip_stat(zip, name.c_str(), 0, &st) != 0) return std::nullopt;
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize) {
        refusal = ".xlsx の中の " + name + " が大きすぎます（64 MiB まで）";
        return std::nullopt;
    }
    zip_file_t* file = lib.zip_fopen(zip, name.c_str(), 0);
    if (!file) {
        refusal = ".xlsx の中の " + name + " を読めません";
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = lib.zip_fread(file, out.data(), st.size);
    lib.zip_fclose(file);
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
bool parseXml(const Libraries& lib, const std::string& xml, Handler& handler, std::string& refusal,
              const std::string& part) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(lib.XML_ParserFree)> parser(
        lib.XML_ParserCreate("UTF-8"), lib.XML_ParserFree);
    if (!parser) {
        refusal = "XML を読む準備ができません";
        return false;
    }
    lib.XML_SetUserData(parser.get(), &handler);
    lib.XML_SetElementHandler(
        parser.get(),
        [](void* h, const XML_Char* name, const XML_Char** attrs) {
            static_cast<Handler*>(h)->start(localName(name), attrs);
        },
        [](void* h, const XML_Char* name) { static_cast<Handler*>(h)->end(localName(name)); });
    lib.XML_SetCharacterDataHandler(parser.get(), [](void* h, const XML_Char* s, int len) {
        static_cast<Handler*>(h)->text(std::string_view(s, static_cast<std::size_t>(len)));
    });
    if (lib.XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
        XML_STATUS_ERROR) {
        refusal = ".xlsx の中の " + part + " の XML が壊れています（" +
                  std::to_string(lib.XML_GetCurrentLineNumber(parser.get())) + " 行目: " +
                  lib.XML_ErrorString(lib.XML_GetErrorCode(parser.get())) + "）";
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
    std::string failure;
    const Libraries* loaded = libraries(failure);
    if (!loaded) return Error{ErrorCode::WriteFailed, failure};
    const Libraries& lib = *loaded;
    lxw_workbook* book = lib.workbook_new(path.string().c_str());
    if (!book) return failed;
    lxw_worksheet* sheet = lib.workbook_add_worksheet(book, "units");
    bool ok = sheet != nullptr;
    for (std::size_t c = 0; ok && c < heading.size(); ++c)
        ok = lib.worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), heading[c].c_str(),
                                    nullptr) == LXW_NO_ERROR;
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; ok && c < rows[r].size(); ++c) {
            const OutCell& cell = rows[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            if (cell.number)
                ok = lib.worksheet_write_number(sheet, row, col, std::stod(cell.text), nullptr) ==
                     LXW_NO_ERROR;
            else if (!cell.text.empty())
                ok = lib.worksheet_write_string(sheet, row, col, cell.text.c_str(), nullptr) ==
                     LXW_NO_ERROR;
        }
    }
    ok = lib.workbook_close(book) == LXW_NO_ERROR && ok;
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
    std::string failure;
    const Libraries* loaded = libraries(failure);
    if (!loaded) return refuse(failure);
    const Libraries& lib = *loaded;
    zip_error_t error;
    lib.zip_error_init(&error);
    zip_source_t* source = lib.zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return refuse(".xlsx を読む準備ができません");
    Archive archive{lib};
    archive.zip = lib.zip_open_from_source(source, ZIP_RDONLY, &error);
    lib.zip_error_fini(&error);
    if (!archive.zip) {
        lib.zip_source_free(source);
        return refuse(".xlsx として読めません（zip の形になっていません）");
    }
    std::string refusal;
    // The first sheet: the workbook names it, its relationships give its part.
    std::string sheetPart = "xl/worksheets/sheet1.xml";
    if (const auto book = readPart(lib, archive.zip, "xl/workbook.xml", refusal)) {
        FirstSheet first;
        if (!parseXml(lib, *book, first, refusal, "xl/workbook.xml")) return refuse(refusal);
        if (const auto rels = readPart(lib, archive.zip, "xl/_rels/workbook.xml.rels", refusal)) {
            SheetTarget target{first.id, {}, {}};
            if (!parseXml(lib, *rels, target, refusal, "xl/_rels/workbook.xml.rels"))
                return refuse(refusal);
            if (!target.target.empty())
                sheetPart = target.target[0] == '/' ? target.target.substr(1)
                                                    : "xl/" + target.target;
        }
    }
    if (!refusal.empty()) return refuse(refusal);
    SharedStrings shared;
    if (const auto xml = readPart(lib, archive.zip, "xl/sharedStrings.xml", refusal))
        if (!parseXml(lib, *xml, shared, refusal, "xl/sharedStrings.xml")) return refuse(refusal);
    if (!refusal.empty()) return refuse(refusal);
    const auto sheet = readPart(lib, archive.zip, sheetPart, refusal);
    if (!sheet) return refuse(refusal.empty() ? ".xlsx にシートがありません" : refusal);
    SheetRows rows(shared.strings, sink);
    if (!parseXml(lib, *sheet, rows, refusal, sheetPart)) return refuse(refusal);
    if (!rows.sawHeading()) problems.add({1, 0, "", "見出しの行がありません"});
    return problems;
}

}  // namespace varn::cli
