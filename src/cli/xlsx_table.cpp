/*
 * Turns a heading and rows into the bytes of a one-sheet .xlsx workbook, and reads the first sheet
 * of such bytes back row by row. Both directions call libzip or expat through one table of
 * function pointers, filled on first use and kept for the rest of the process. Writing builds the
 * sheet and string XML first, then packs all parts into a zip in memory. Reading finds the sheet
 * through the workbook and its relationships, and loads the shared strings before the sheet, whose
 * cells refer to them by index. Rows reach the sink while the sheet is still being parsed.
 */
#include "cli/xlsx_table.h"

#include <dlfcn.h>
#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace varn::cli {
namespace {

// No part of a workbook may unpack to more than a table's largest size: an archive that claims
// more is refused before it is unpacked.
constexpr std::uint64_t kMaxPartSize = std::uint64_t{64} << 20;

// ---- the libraries ----

// libzip and expat are loaded at the first workbook, not at every start of the tool: mapping and
// relocating them with what they pull in (libcrypto above all) costs each command more than a
// whole dump to CSV takes.
struct Libraries {
    // Each pointer takes its type from the library's header, so a call through this table is
    // type-checked like a direct one. A function newly needed here wants both a field and a bind
    // line in load().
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
    decltype(&::zip_source_keep) zip_source_keep = nullptr;
    decltype(&::zip_source_buffer) zip_source_buffer = nullptr;
    decltype(&::zip_file_add) zip_file_add = nullptr;
    decltype(&::zip_set_file_compression) zip_set_file_compression = nullptr;
    decltype(&::zip_close) zip_close = nullptr;
    decltype(&::zip_source_open) zip_source_open = nullptr;
    decltype(&::zip_source_stat) zip_source_stat = nullptr;
    decltype(&::zip_source_read) zip_source_read = nullptr;
    decltype(&::zip_source_close) zip_source_close = nullptr;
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

// Looks a function up by name and casts it to the field's pointer type; false where the library
// has no such symbol. The compiler cannot check that the name and the field belong together.
template <class F>
bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

// Some pointers in lib may be null when failure holds text, so lib is to be used only when failure
// is empty.
struct Loaded {
    Libraries lib;
    std::string failure;  // empty when every function was found
};

// Opens both libraries, then binds the functions, and returns before binding if either library did
// not open. The handles are not closed, which keeps the pointers valid until the process ends.
Loaded load() {
    Loaded loaded;
    Libraries& lib = loaded.lib;
    const auto open = [&loaded](const char* soname) -> void* {
        // RTLD_NOW resolves the library's own symbols here, so an incomplete installation fails at
        // this point and not in the middle of a workbook.
        void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!library && loaded.failure.empty())
            loaded.failure = std::string(".xlsx に要るライブラリ ") + soname + " を読み込めません";
        return library;
    };
    void* zip = open(VARN_ZIP_SONAME);
    void* expat = open(VARN_EXPAT_SONAME);
    if (!loaded.failure.empty()) return loaded;
    bool ok = true;
    // bind stands to the left of && so that it runs for each function even after a miss; ok stays
    // false from the first miss on.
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
    ok = bind(zip, "zip_source_keep", lib.zip_source_keep) && ok;
    ok = bind(zip, "zip_source_buffer", lib.zip_source_buffer) && ok;
    ok = bind(zip, "zip_file_add", lib.zip_file_add) && ok;
    ok = bind(zip, "zip_set_file_compression", lib.zip_set_file_compression) && ok;
    ok = bind(zip, "zip_close", lib.zip_close) && ok;
    ok = bind(zip, "zip_source_open", lib.zip_source_open) && ok;
    ok = bind(zip, "zip_source_stat", lib.zip_source_stat) && ok;
    ok = bind(zip, "zip_source_read", lib.zip_source_read) && ok;
    ok = bind(zip, "zip_source_close", lib.zip_source_close) && ok;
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
    // A failed load is kept too: later calls give the same reason without trying again. On success
    // failure is overwritten with an empty text.
    static const Loaded loaded = load();
    failure = loaded.failure;
    return loaded.failure.empty() ? &loaded.lib : nullptr;
}

// ---- writing ----

// The parts of a workbook of one sheet, "units", its texts in the shared strings as Excel keeps
// them. The sheet and its strings are written here in one pass each; the archive is packed by
// libzip at its fastest level, which keeps the file a little larger than Excel's own.
constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Declares the content type of the parts by path or extension. A part added, renamed or dropped in
// writeXlsx has to be changed here as well.
constexpr std::string_view kContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "</Types>";
// Leads a reader from the package to the workbook and the core properties; the targets are
// relative to the archive's root.
constexpr std::string_view kPackageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "</Relationships>";
// The sheet's r:id has to match the Id in kWorkbookRelationships that gives the sheet's path.
constexpr std::string_view kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"units\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";
// Targets are relative to the workbook's folder, so worksheets/sheet1.xml means
// xl/worksheets/sheet1.xml in the archive.
constexpr std::string_view kWorkbookRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>"
    "</Relationships>";
// The cells written name no style, so they take entry 0 of cellXfs, the only one. Excel reserves
// the first two fills for none and gray125, so a fill of one's own would have to come third. Each
// count has to agree with its entries.
constexpr std::string_view kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "</fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// When the workbook was made, as its core properties give it (UTC).
std::string coreProperties() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Stays in place if the time cannot be broken down, so the properties hold a well-formed date
    // either way.
    char when[32] = "1980-01-01T00:00:00Z";
    if (::gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(kXmlDeclaration) +
           "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + when + "</dcterms:created>"
           "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + when + "</dcterms:modified>"
           "</cp:coreProperties>";
}

// A text as XML character data: &, < and > as entities, a control character (which XML cannot
// hold) as Excel writes one, _xHHHH_.
void appendXmlText(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
        // Where char is signed, a UTF-8 byte from 0x80 up is negative; unsigned, it cannot pass
        // for a control character below 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            // The first two digits are always 00 because the byte is below 0x20: 0x1F becomes
            // _x001F_. Tab, newline and carriage return are legal in XML and go through unchanged.
            out += "_x00";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            out += '_';
        } else {
            out += c;
        }
    }
}

// A column's letters: A … Z, AA …
std::string columnLetters(std::size_t column) {
    std::string letters;
    // Column letters have no zero digit, so 1 is taken off before each division. Column 27 starts
    // with n = 28: 27 % 26 = 1 gives B, then n = 27 / 26 = 1 gives A in front, so AB.
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// The sheet and its shared strings: each text once in the strings, in the order first met.
struct SheetParts {
    std::string sheet, strings;
};

// Renders the rows into data first and wraps them afterwards, because the sheet's dimension and
// the counts of the strings stand ahead of the contents in the XML but are known only once each
// cell has been seen.
SheetParts sheetParts(const std::vector<std::string>& heading,
                      const std::vector<std::vector<OutCell>>& rows) {
    std::size_t width = heading.size();
    for (const auto& row : rows) width = std::max(width, row.size());
    std::vector<std::string> letters(width);
    for (std::size_t c = 0; c < width; ++c) letters[c] = columnLetters(c);

    // The keys are views into heading and rows, not copies, so both have to stay unchanged while
    // this runs. The value is the text's position in texts, the index its cells carry.
    std::unordered_map<std::string_view, std::size_t> index;
    std::vector<std::string_view> texts;
    // Counts the cells that refer to a string, repeats included: three cells with one same text
    // make uses 3 and texts.size() 1.
    std::size_t uses = 0;
    std::string data;
    data.reserve(rows.size() * width * 24 + 1024);
    std::size_t lastRow = 0, lastColumn = 0;
    bool any = false;
    // Writes one row, for the heading and the data alike. r is the 1-based number in the sheet, c
    // the 0-based column, and cellAt gives a cell's text and whether it is a number.
    const auto row = [&](std::size_t r, std::size_t count, const auto& cellAt) {
        char number[24];
        const std::string_view rowNumber(
            number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, r).ptr -
                                             number));
        data += "<row r=\"";
        data += rowNumber;
        data += "\">";
        for (std::size_t c = 0; c < count; ++c) {
            const auto [text, isNumber] = cellAt(c);
            if (text.empty()) continue;  // an empty text is no cell
            any = true;
            // Rows come in ascending order, so the current one is the last so far; columns need
            // the maximum, since a later row may be shorter.
            lastRow = r;
            lastColumn = std::max(lastColumn, c);
            data += "<c r=\"";
            data += letters[c];
            data += rowNumber;
            if (isNumber) {
                data += "\"><v>";
                // A number goes in without escaping, so the flag may be set only for text that is
                // a plain number.
                data += text;
            } else {
                // emplace leaves an existing entry alone, so it->second is the index of the first
                // occurrence, whether the text is new or not. A new text gets texts.size() as it
                // was before the push, which is where it then lands.
                const auto [it, fresh] = index.emplace(text, texts.size());
                if (fresh) texts.push_back(text);
                ++uses;
                char digits[24];
                const char* end = std::to_chars(digits, digits + sizeof digits, it->second).ptr;
                data += "\" t=\"s\"><v>";
                data.append(digits, static_cast<std::size_t>(end - digits));
            }
            data += "</v></c>";
        }
        data += "</row>";
    };
    row(1, heading.size(), [&](std::size_t c) {
        return std::pair<std::string_view, bool>(heading[c], false);
    });
    // Row 1 is the heading, so rows[0] becomes row 2 of the sheet.
    for (std::size_t r = 0; r < rows.size(); ++r)
        row(r + 2, rows[r].size(), [&](std::size_t c) {
            return std::pair<std::string_view, bool>(rows[r][c].text, rows[r][c].number);
        });

    SheetParts parts;
    std::string& sheet = parts.sheet;
    sheet.reserve(data.size() + 512);
    sheet += kXmlDeclaration;
    sheet += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<dimension ref=\"A1";
    // Cells reaching column C and row 5 give A1:C5; a sheet with no cell, or with A1 alone, keeps
    // the bare A1.
    if (any && (lastRow > 1 || lastColumn > 0))
        sheet += ":" + letters[lastColumn] + std::to_string(lastRow);
    sheet += "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
             "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    sheet += data;
    sheet += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
             "header=\"0.3\" footer=\"0.3\"/></worksheet>";

    std::string& strings = parts.strings;
    strings += kXmlDeclaration;
    strings += "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
               std::to_string(uses) + "\" uniqueCount=\"" + std::to_string(texts.size()) + "\">";
    for (std::string_view text : texts) {
        // Spaces at either end are kept only where the text says so.
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        // front() and back() rely on texts holding no empty string, which the skipping of empty
        // cells above ensures.
        strings += space(text.front()) || space(text.back()) ? "<si><t xml:space=\"preserve\">"
                                                             : "<si><t>";
        appendXmlText(strings, text);
        strings += "</t></si>";
    }
    strings += "</sst>";
    return parts;
}

// The parts packed into a zip archive in memory; nothing where libzip fails.
std::optional<std::string> packed(const Libraries& lib,
                                  const std::vector<std::pair<const char*, std::string>>& parts) {
    zip_error_t error;
    lib.zip_error_init(&error);
    // Starts with no bytes; libzip writes the finished archive into this source when the zip is
    // closed.
    zip_source_t* archive = lib.zip_source_buffer_create(nullptr, 0, 0, &error);
    lib.zip_error_fini(&error);
    if (!archive) return std::nullopt;
    lib.zip_error_init(&error);
    zip_t* zip = lib.zip_open_from_source(archive, ZIP_TRUNCATE, &error);
    lib.zip_error_fini(&error);
    if (!zip) {
        // A failed open leaves the source with this function; after a successful one the zip owns
        // it.
        lib.zip_source_free(archive);
        return std::nullopt;
    }
    // Closing or discarding the zip gives up its own reference, so the one added here has to be
    // released on both paths below.
    lib.zip_source_keep(archive);  // its bytes are read after the close
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        // The final 0 leaves the bytes with the caller. libzip reads them only in zip_close, so
        // parts has to stay alive and unchanged until then.
        zip_source_t* part = lib.zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t at = part ? lib.zip_file_add(zip, name, part, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            // The zip takes the part over only when zip_file_add succeeds.
            if (part) lib.zip_source_free(part);
            ok = false;
            break;
        }
        ok = lib.zip_set_file_compression(zip, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 1) == 0;
        if (!ok) break;
    }
    // The compressing and writing happen in zip_close. It is skipped after an earlier failure, and
    // when it fails itself the zip is still open, so either case discards the zip and drops the
    // kept reference.
    if (!ok || lib.zip_close(zip) != 0) {
        lib.zip_discard(zip);
        lib.zip_source_free(archive);
        return std::nullopt;
    }
    std::optional<std::string> out;
    zip_stat_t st;
    lib.zip_stat_init(&st);
    if (lib.zip_source_open(archive) == 0) {
        if (lib.zip_source_stat(archive, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            std::string bytes(static_cast<std::size_t>(st.size), '\0');
            // A read shorter than the stated size leaves out empty, so a cut-off archive is not
            // returned.
            if (lib.zip_source_read(archive, bytes.data(), st.size) ==
                static_cast<zip_int64_t>(st.size))
                out = std::move(bytes);
        }
        lib.zip_source_close(archive);
    }
    lib.zip_source_free(archive);
    return out;
}

// ---- reading ----

struct Archive {
    // Discards the zip on every way out of its scope, which also releases the source under it. The
    // zip was opened only to read, so there is nothing to save.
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
    // A missing part leaves refusal untouched, while the failures below fill it. Callers tell an
    // absent part from an unreadable one by that alone.
    if (lib.zip_stat(zip, name.c_str(), 0, &st) != 0) return std::nullopt;
    // An unknown size is refused like one too large, because the size decides the allocation
    // below.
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
    // A short read counts as damage: out was sized beforehand and would otherwise end in zero
    // bytes that are not in the part.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        refusal = ".xlsx の中の " + name + " が壊れています";
        return std::nullopt;
    }
    return out;
}

// An element's local name, without its namespace prefix.
std::string_view localName(const XML_Char* name) {
    std::string_view n(name);
    // x:row gives row, and a name without a colon comes back whole. The prefix is the producer's
    // choice, so the handlers compare local names.
    const std::size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// attrs is expat's list of names and values in turn, ended by a null. Prefixes are ignored, so
// asking for id finds r:id but not sheetId; null when there is no match.
const XML_Char* attribute(const XML_Char** attrs, std::string_view wanted) {
    for (int i = 0; attrs[i]; i += 2)
        if (localName(attrs[i]) == wanted) return attrs[i + 1];
    return nullptr;
}

// Runs expat over a part with a handler object; false with a message on an XML error.
template <class Handler>
bool parseXml(const Libraries& lib, const std::string& xml, Handler& handler, std::string& refusal,
              const std::string& part) {
    // The parser is freed through the loaded function pointer on each return below.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(lib.XML_ParserFree)> parser(
        lib.XML_ParserCreate("UTF-8"), lib.XML_ParserFree);
    if (!parser) {
        refusal = "XML を読む準備ができません";
        return false;
    }
    // The callbacks are C function pointers and cannot capture anything, so the handler travels as
    // user data.
    lib.XML_SetUserData(parser.get(), &handler);
    lib.XML_SetElementHandler(
        parser.get(),
        [](void* h, const XML_Char* name, const XML_Char** attrs) {
            static_cast<Handler*>(h)->start(localName(name), attrs);
        },
        [](void* h, const XML_Char* name) { static_cast<Handler*>(h)->end(localName(name)); });
    // Expat may deliver one text in several pieces, so a handler has to append and not assign.
    lib.XML_SetCharacterDataHandler(parser.get(), [](void* h, const XML_Char* s, int len) {
        static_cast<Handler*>(h)->text(std::string_view(s, static_cast<std::size_t>(len)));
    });
    // The part goes in as one final chunk; readPart's limit of 64 MiB keeps its size within an
    // int.
    if (lib.XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
        XML_STATUS_ERROR) {
        refusal = ".xlsx の中の " + part + " の XML が壊れています（" +
                  std::to_string(lib.XML_GetCurrentLineNumber(parser.get())) + " 行目: " +
                  lib.XML_ErrorString(lib.XML_GetErrorCode(parser.get())) + "）";
        return false;
    }
    // Handlers have no means here to stop expat: they note a refusal, which is picked up after the
    // parse. An XML error further on in the part is reported in its place.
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
        // Keeps the first sheet element that has an id, in the order the workbook lists them;
        // later ones are ignored.
        if (name == "sheet" && id.empty())
            if (const XML_Char* r = attribute(attrs, "id")) id = r;
    }
    void end(std::string_view) {}
    void text(std::string_view) {}
};
// id is filled in before the parse with what FirstSheet found; target stays empty when no
// relationship carries it.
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
    // True only inside a text element that counts, so whitespace between elements is dropped.
    bool inText = false;
    // Above zero inside a phonetic guide, whose text elements have the same name as the real ones.
    int phonetic = 0;
    std::size_t bytes = 0;
    void start(std::string_view name, const XML_Char**) {
        // An item gets its entry even when it holds no text: cells refer to items by position, and
        // a gap would shift the ones after it.
        if (name == "si") strings.emplace_back();
        if (name == "rPh") ++phonetic;
        if (name == "t") inText = phonetic == 0 && !strings.empty();
    }
    void end(std::string_view name) {
        if (name == "rPh") --phonetic;
        if (name == "t") inText = false;
    }
    void text(std::string_view s) {
        // An item may consist of several formatted runs, which all add to the same entry.
        if (inText) strings.back() += s;
    }
};

// The column index of a reference such as "AB12" (0-based), or nothing for no letters.
std::optional<std::size_t> columnOf(std::string_view ref) {
    std::size_t col = 0, letters = 0;
    for (char c : ref) {
        if (c < 'A' || c > 'Z') break;
        // For AB12, A gives 1, B gives 1 * 26 + 2 = 28, the digit ends the loop, and 28 - 1 is
        // column 27. This reverses columnLetters.
        col = col * 26 + static_cast<std::size_t>(c - 'A' + 1);
        // A fourth letter is refused, which also keeps col small; Excel's last column, XFD, has
        // three.
        if (++letters > 3) return std::nullopt;
    }
    if (letters == 0) return std::nullopt;
    return col - 1;
}

// The sheet, row by row: each row's cells placed by their references, handed to the sink.
class SheetRows {
  public:
    // Keeps references only, so the strings and the sink have to outlive this object.
    SheetRows(const std::vector<std::string>& strings, RowSink& sink)
        : strings_(strings), sink_(sink) {}

    std::string refusal;

    void start(std::string_view name, const XML_Char** attrs) {
        // After a refusal no further cell is collected and no further row handed on, though expat
        // still runs through the rest of the part.
        if (!refusal.empty()) return;
        if (name == "row") {
            cells_.clear();
            const XML_Char* r = attribute(attrs, "r");
            // A row without a number follows on from the one before. With a number, the sheet's
            // own count is kept even where blank rows were left out.
            rowNumber_ = r ? std::strtoul(r, nullptr, 10) : rowNumber_ + 1;
            return;
        }
        if (name == "c") {
            const XML_Char* r = attribute(attrs, "r");
            // A cell without a reference goes right after the last one, while a reference that
            // does not start with capital letters is refused.
            const auto col = r ? columnOf(r) : std::optional<std::size_t>(cells_.size());
            if (!col || *col >= kMaxRowCells) {
                refusal = std::to_string(rowNumber_) + " 行目のセルが " +
                          std::to_string(kMaxRowCells) + " 列を超えています。表として読めません";
                return;
            }
            const XML_Char* t = attribute(attrs, "t");
            type_ = t ? t : "n";
            // Fills the gap up to this cell: D as a row's first cell makes four entries, with
            // positions 1 to 4. A reference further left finds its entry already there.
            while (cells_.size() <= *col) {
                InCell empty;
                empty.line = static_cast<std::uint32_t>(rowNumber_);
                empty.position = static_cast<std::uint32_t>(cells_.size() + 1);
                cells_.push_back(std::move(empty));
            }
            // Taken only after the loop, because push_back can move the cells.
            cell_ = &cells_[*col];
            // A type other than number or truth value counts as quoted: shared and inline strings,
            // formula results that are text, and errors.
            cell_->quoted = type_ != "n" && type_ != "b";
            value_.clear();
            return;
        }
        // Inline strings keep their content in a text element, other types in the value element. A
        // formula matches neither, so only its stored result is read.
        if (cell_ && (name == "v" || (name == "t" && type_ == "inlineStr"))) inValue_ = true;
    }

    void end(std::string_view name) {
        if (!refusal.empty()) return;
        if (name == "v" || name == "t") inValue_ = false;
        if (name == "c" && cell_) {
            // The text is settled only here, when the pieces of the value have all arrived.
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
            // The value has to be digits to its end and below the number of strings: with five
            // strings, both 5 and 3x are turned away.
            if (ec != std::errc() || end != value_.data() + value_.size() ||
                index >= strings_.size())
                return "\xEF\xBF\xBD";  // no string: a character no cell can store
            return strings_[index];
        }
        return value_;  // a number, a truth value as 1 or 0, a text, an error such as #N/A
    }

    void handRow() {
        // Rows without any text are passed over, also above the heading, so the heading is the
        // first row that holds something.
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
        // With five names and a row that ends at column C, two empty cells are added at positions
        // 4 and 5, so each row handed on has an entry for each heading column.
        while (cells_.size() < headingSize_) {
            InCell empty;
            empty.line = static_cast<std::uint32_t>(rowNumber_);
            empty.position = static_cast<std::uint32_t>(cells_.size() + 1);
            cells_.push_back(std::move(empty));
        }
        InRow row;
        row.line = rowNumber_;
        // The cells are lent to the row and taken back after the call, so their storage can serve
        // the next row; start() clears them.
        row.cells = std::move(cells_);
        sink_.row(row);
        cells_ = std::move(row.cells);
    }

    const std::vector<std::string>& strings_;
    RowSink& sink_;
    std::vector<InCell> cells_;
    // Points into cells_ from a cell's start to its end; null means that value and text elements
    // are ignored.
    InCell* cell_ = nullptr;
    std::string type_;
    std::string value_;
    bool inValue_ = false;
    bool haveHeading_ = false;
    std::size_t headingSize_ = 0;
    std::size_t rowNumber_ = 0;

  public:
    // False after a parse without errors means that no row of the sheet held any text.
    bool sawHeading() const { return haveHeading_; }
};

}  // namespace

// Loads nothing and so does not tell whether the libraries are installed. If they are not,
// writeXlsx returns an error and readXlsxRows a problem.
bool xlsxAvailable() {
    return true;
}

// Checks the limits first, so a table too large for a sheet fails before any library is loaded or
// XML built. The result is the workbook's bytes; no file is written.
Result<std::string> writeXlsx(const std::vector<std::string>& heading,
                              const std::vector<std::vector<OutCell>>& rows) {
    const Error failed{ErrorCode::WriteFailed, ".xlsx を作れませんでした"};
    // What a sheet can hold: 1,048,576 rows of 16,384 cells, 32,767 characters in a cell.
    std::size_t width = heading.size();
    for (const auto& row : rows) {
        width = std::max(width, row.size());
        for (const OutCell& cell : row)
            if (cell.text.size() > 32767) return failed;
    }
    // The added 1 is the heading's row, so at most 1,048,575 data rows fit.
    if (rows.size() + 1 > 1048576 || width > 16384) return failed;
    std::string failure;
    const Libraries* lib = libraries(failure);
    if (!lib) return Error{ErrorCode::WriteFailed, failure};
    SheetParts sheet = sheetParts(heading, rows);
    const auto declared = [](std::string_view xml) { return std::string(kXmlDeclaration) += xml; };
    // Owns the bytes libzip reads while packing, so it has to live until packed returns. The names
    // have to agree with kContentTypes and the targets of the relationships.
    const std::vector<std::pair<const char*, std::string>> parts{
        {"[Content_Types].xml", declared(kContentTypes)},
        {"_rels/.rels", declared(kPackageRelationships)},
        {"docProps/core.xml", coreProperties()},
        {"xl/workbook.xml", declared(kWorkbook)},
        {"xl/_rels/workbook.xml.rels", declared(kWorkbookRelationships)},
        {"xl/styles.xml", declared(kStyles)},
        {"xl/sharedStrings.xml", std::move(sheet.strings)},
        {"xl/worksheets/sheet1.xml", std::move(sheet.sheet)},
    };
    auto bytes = packed(*lib, parts);
    if (!bytes) return failed;
    return std::move(*bytes);
}

// Adds at most one problem. When the sheet itself fails midway, the sink may already have the
// heading and some rows, so these are complete only if no problem comes back.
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
    // libzip reads the bytes in place, so the view has to stay valid until archive is gone.
    zip_source_t* source = lib.zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return refuse(".xlsx を読む準備ができません");
    Archive archive{lib};
    archive.zip = lib.zip_open_from_source(source, ZIP_RDONLY, &error);
    lib.zip_error_fini(&error);
    if (!archive.zip) {
        // Only a failed open leaves the source to be freed here; otherwise Archive releases it
        // along with the zip.
        lib.zip_source_free(source);
        return refuse(".xlsx として読めません（zip の形になっていません）");
    }
    std::string refusal;
    // The first sheet: the workbook names it, its relationships give its part.
    std::string sheetPart = "xl/worksheets/sheet1.xml";
    // A missing workbook part or relationship is tolerated, and sheetPart then keeps its usual
    // name.
    if (const auto book = readPart(lib, archive.zip, "xl/workbook.xml", refusal)) {
        FirstSheet first;
        if (!parseXml(lib, *book, first, refusal, "xl/workbook.xml")) return refuse(refusal);
        if (const auto rels = readPart(lib, archive.zip, "xl/_rels/workbook.xml.rels", refusal)) {
            SheetTarget target{first.id, {}, {}};
            if (!parseXml(lib, *rels, target, refusal, "xl/_rels/workbook.xml.rels"))
                return refuse(refusal);
            // A target with a leading slash counts from the archive's root:
            // /xl/worksheets/sheet2.xml only loses the slash. Others count from xl/, so
            // worksheets/sheet2.xml becomes xl/worksheets/sheet2.xml.
            if (!target.target.empty())
                sheetPart = target.target[0] == '/' ? target.target.substr(1)
                                                    : "xl/" + target.target;
        }
    }
    // Catches a part that is there but could not be read, which the conditions above pass over
    // just as they do a missing one.
    if (!refusal.empty()) return refuse(refusal);
    // A workbook without shared strings is accepted; the list then stays empty, which suits sheets
    // of numbers or inline strings.
    SharedStrings shared;
    if (const auto xml = readPart(lib, archive.zip, "xl/sharedStrings.xml", refusal))
        if (!parseXml(lib, *xml, shared, refusal, "xl/sharedStrings.xml")) return refuse(refusal);
    if (!refusal.empty()) return refuse(refusal);
    const auto sheet = readPart(lib, archive.zip, sheetPart, refusal);
    if (!sheet) return refuse(refusal.empty() ? ".xlsx にシートがありません" : refusal);
    SheetRows rows(shared.strings, sink);
    if (!parseXml(lib, *sheet, rows, refusal, sheetPart)) return refuse(refusal);
    // A sheet without any text parses without error, so the missing heading has to be looked for
    // separately.
    if (!rows.sawHeading()) problems.add({1, 0, "", "見出しの行がありません"});
    return problems;
}

}  // namespace varn::cli
