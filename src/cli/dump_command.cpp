/*
 * Prints unit data as a table, one row for each unit of each file, and the nation names of a file
 * as numbered lines. runDump settles the options, loads the files, then builds one list of columns
 * from which both heading and rows are made, so the two stay in step. writeRows feeds either a
 * TableWriter, for csv, tsv and json, or XlsxRows, which gathers the cells for writeXlsx.
 */
#include <ostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/table_encoding.h"
#include "cli/table_io.h"
#include "cli/unit_columns.h"
#include "cli/xlsx_table.h"
#include "unitfile/cell_text.h"
#include "unitfile/field_cells.h"
#include "unitfile/nation_names.h"

namespace varn::cli {
namespace {

// The fields of a dump: every field in the order of `varn-unit fields`, or those of --fields.
std::optional<std::vector<const FieldDef*>> chosenFields(std::optional<std::string_view> keys,
                                                         Io& io) {
    // Pointers to the definitions are kept in the columns until the table is written, so the
    // layout must outlive the run. An empty result means that the message has already been
    // printed.
    std::vector<const FieldDef*> fields;
    if (!keys) {
        for (const FieldDef& def : recordLayout()) fields.push_back(&def);
        return fields;
    }
    std::string_view list = *keys;
    // Takes one key a turn: "hp,type" gives "hp", is cut to "type", and ends there as no comma is
    // left. The end is tested after the lookup, so a closing comma, as in "hp,", leads to one more
    // lookup with an empty key.
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view key = list.substr(0, comma);
        const FieldDef* def = fieldForKey(key);
        if (!def) {
            io.err << "varn-unit dump: 「" << key
                   << "」というキーはありません。キーは varn-unit fields で一覧できます。\n";
            return std::nullopt;
        }
        // A field given twice would give two columns with the same heading, so it is refused. The
        // definitions are compared by address.
        for (const FieldDef* f : fields)
            if (f == def) {
                io.err << "varn-unit dump: キー「" << key << "」が 2 度あります。\n";
                return std::nullopt;
            }
        fields.push_back(def);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return fields;
}

// The rows of a workbook, kept until it is written whole.
struct XlsxRows {
    // The cells go into the last row, so beginRow has to come before the first cell.
    std::vector<std::vector<OutCell>> rows;
    void beginRow() { rows.emplace_back(); }
    void cell(std::string_view text, bool number) { rows.back().push_back({std::string(text), number}); }
    void cell(unsigned number) { rows.back().push_back({std::to_string(number), true}); }
    // Nothing to close here; it exists so that writeRows can treat both kinds of writer alike.
    void endRow() {}
};

// Every unit of every file as a row of the columns, to a TableWriter or XlsxRows.
template <class Writer>
void writeRows(Writer& writer, const std::vector<UnitFileImage>& images,
               const std::vector<std::string_view>& files, const std::vector<int>& units,
               const std::vector<Column>& columns) {
    // images and files run in parallel: the name at f belongs to the image at f.
    for (std::size_t f = 0; f < images.size(); ++f) {
        for (int unit : units) {
            const auto record = images[f].record(unit);
            writer.beginRow();
            for (const Column& col : columns) {
                switch (col.kind) {
                    case Column::Kind::File:
                        writer.cell(files[f], false);
                        break;
                    case Column::Kind::Unit:
                        // Units count from 0 inside and from 1 in the table: index 11 is shown as
                        // unit 12.
                        writer.cell(static_cast<unsigned>(unit + 1));
                        break;
                    case Column::Kind::Field:
                        // Text goes out marked as text even when it looks like a number, so a name
                        // "007" keeps its zeros; other fields go out as numbers.
                        if (col.def->encoding == FieldEncoding::Text)
                            writer.cell(formatCell(record, *col.def), false);
                        else
                            writer.cell(cellNumber(record, *col.def));
                        break;
                    case Column::Kind::ItemText:
                        writer.cell(formatItemText(record, *col.def), false);
                        break;
                }
            }
            writer.endRow();
        }
    }
}

}  // namespace

int runDump(const Args& args, Io& io) {
    // The switches are taken out of a copy first, which leaves the parser the options with values
    // and the files.
    Args rest = args;
    const bool labels = takeSwitch(rest, "--labels");
    const bool noMark = takeSwitch(rest, "--no-bom");
    const bool quoteText = takeSwitch(rest, "--quote-text");
    constexpr std::string_view kValued[] = {"--format", "--units", "--fields", "--encoding"};
    const auto parsedArgs = parseCommandArgs(rest, kValued, "dump", io);
    if (!parsedArgs) return kRefused;
    const ParsedArgs& parsed = parsedArgs.value();
    const std::vector<std::string_view>& files = parsed.positional;
    if (files.empty()) {
        io.err << "varn-unit dump: ファイルを指定してください。\n";
        return kRefused;
    }
    TableFormat format = TableFormat::Csv;
    if (const auto f = parsed.value("--format")) {
        const auto named = tableFormatNamed(*f);
        if (!named) {
            io.err << "varn-unit dump: 形式は csv、tsv、json、xlsx のどれかです: " << *f << "\n";
            return kRefused;
        }
        format = *named;
    }
    TableEncoding encoding = TableEncoding::Utf8;
    if (const auto e = parsed.value("--encoding")) {
        const auto named = tableEncodingNamed(*e);
        // Depends on the format, so --format has to be settled before this test.
        if (!named || (format == TableFormat::Json && *named != TableEncoding::Utf8)) {
            io.err << "varn-unit dump: 文字コードは utf-8、cp932、utf-16 のどれかです（json は "
                      "utf-8 だけ）: "
                   << *e << "\n";
            return kRefused;
        }
        encoding = *named;
    }
    std::vector<int> units;
    if (const auto u = parsed.value("--units")) {
        const auto list = parseUnitList(*u);
        if (!list) {
            io.err << "varn-unit dump: ユニット番号は 1～400 で「1-10」や「3,7,9」のように: " << *u
                   << "\n";
            return kRefused;
        }
        units = *list;
    } else {
        // The indexes start at 0, as writeRows expects; a list from --units must follow the same
        // count.
        for (int i = 0; i < kUnitCount; ++i) units.push_back(i);
    }
    const auto fields = chosenFields(parsed.value("--fields"), io);
    if (!fields) return kRefused;

    // Every file is read before anything is written, so a refused file leaves no half table.
    std::vector<UnitFileImage> images;
    for (std::string_view file : files) {
        auto image = loadUnitInput(file, io, "dump");
        if (!image) {
            io.err << "varn-unit dump: " << image.error().message << "\n";
            return kRefused;
        }
        images.push_back(std::move(image.value()));
    }

    // The file column appears when more than one file is given, so the table of a single file
    // starts with the unit.
    const bool several = files.size() > 1;
    std::vector<Column> columns;
    if (several) columns.push_back({Column::Kind::File, nullptr});
    columns.push_back({Column::Kind::Unit, nullptr});
    for (const FieldDef* def : *fields) {
        columns.push_back({Column::Kind::Field, def});
        // The item's name stands directly after its code: type, then type_text. This holds for
        // fields picked with --fields too.
        if (hasItemText(*def)) columns.push_back({Column::Kind::ItemText, def});
    }
    std::vector<std::string> heading;
    // --labels changes the heading alone; cells and column order stay the same.
    for (const Column& c : columns) heading.push_back(columnHeading(c, labels));

    if (format == TableFormat::Xlsx) {
        // The encoding is judged by its value, so "--encoding utf-8" passes with xlsx while cp932
        // is refused.
        if (encoding != TableEncoding::Utf8 || quoteText) {
            io.err << "varn-unit dump: xlsx には --encoding も --quote-text も要りません（文字は"
                      "いつも文字のセルです）\n";
            return kRefused;
        }
        XlsxRows rows;
        writeRows(rows, images, files, units, columns);
        // The workbook is made whole in memory before output starts, so a failure here leaves the
        // standard output empty.
        const auto bytes = writeXlsx(heading, rows.rows);
        if (!bytes) {
            io.err << "varn-unit dump: " << bytes.error().message << "\n";
            return kRefused;
        }
        io.out << bytes.value();
        return kSuccess;
    }
    // Excel reads a CSV without a byte order mark as the system's code page (CP932 in Japan): a
    // UTF-8 table carries one unless told not to. UTF-16 always has its own.
    const bool mark = encoding == TableEncoding::Utf8 && format != TableFormat::Json && !noMark;
    // The mark has to be the very first bytes, so it is written before the writer is created.
    if (mark) io.out << "\xEF\xBB\xBF";
    std::ostringstream converted;
    // UTF-8 goes straight to the output. Other encodings are gathered first and converted in one
    // piece, so text that cannot be converted is refused before a byte is written.
    std::ostream& to = encoding == TableEncoding::Utf8 ? io.out : converted;
    TableWriter writer(to, format, std::move(heading), quoteText);
    writeRows(writer, images, files, units, columns);
    // The table has to be finished before its text is taken for conversion below.
    writer.finish();
    if (encoding != TableEncoding::Utf8) {
        const auto bytes = encodeTable(converted.str(), encoding);
        if (!bytes) {
            io.err << "varn-unit dump: " << bytes.error().message << "\n";
            return kRefused;
        }
        io.out << bytes.value();
    }
    return kSuccess;
}

// Takes exactly one argument and knows no options, so whatever is given is used as the file's
// name.
int runNations(const Args& args, Io& io) {
    if (args.size() != 1) {
        io.err << "varn-unit nations: ファイルを 1 つ指定してください。\n";
        return kRefused;
    }
    const auto image = loadUnitInput(args[0], io, "nations");
    if (!image) {
        io.err << "varn-unit nations: " << image.error().message << "\n";
        return kRefused;
    }
    const NationNames names = nationNamesFromHeader(image.value().header());
    // Names are stored from 0 and numbered from 1. escapeText writes them as dump writes text,
    // which keeps a name with control characters on its one line.
    for (int k = 0; k < kNationCount; ++k)
        io.out << k + 1 << '\t' << escapeText(names[static_cast<std::size_t>(k)]) << '\n';
    return kSuccess;
}

}  // namespace varn::cli
