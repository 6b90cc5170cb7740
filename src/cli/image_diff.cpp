/*
 * Prints a Comparison as text lines, CSV or JSON. diffFormatNamed maps an option's word to a
 * format, and writeComparison hands the comparison to the writer for it. Each writer walks the
 * differences in their stored order and lets a difference's place decide which of its members are
 * shown. Byte values arrive as decimal strings; the text form turns them into hex, while CSV and
 * JSON pass them on as they are.
 */
#include "cli/image_diff.h"

#include <ostream>

#include "cli/joined.h"
#include "cli/table_io.h"
#include "unitfile/field_cells.h"

namespace varn::cli {
namespace {

using Place = Difference::Place;

// These words are the place values in both CSV and JSON, so changing one changes the output that
// other programs parse.
std::string_view placeName(Place p) {
    switch (p) {
        case Place::Field:
            return "field";
        case Place::Nation:
            return "nation";
        case Place::HeaderByte:
            return "header";
        case Place::RecordByte:
            return "byte";
        case Place::TailByte:
            return "tail";
    }
    return {};
}

bool isByte(Place p) {
    return p == Place::HeaderByte || p == Place::RecordByte || p == Place::TailByte;
}

constexpr char kHex[] = "0123456789ABCDEF";

// Expects a decimal from 0 to 255: "171" has the high half 10 and the low half 11, giving "0xAB".
// std::stoi throws when the text does not start with a number.
std::string hexByte(const std::string& decimal) {
    const int v = std::stoi(decimal);
    std::string s = "0x";
    s += kHex[(v >> 4) & 0xF];
    s += kHex[v & 0xF];
    return s;
}

// A value as a text line shows it: a text quoted, a coded field with its item, a byte in hex.
std::string shownValue(const Difference& d, const std::string& cell, const std::string& item) {
    // The order of the tests matters: d.field is dereferenced only once bytes and nations are
    // ruled out, so a Field difference must carry its field.
    if (isByte(d.place)) return hexByte(cell);
    if (d.place == Place::Nation || d.field->encoding == FieldEncoding::Text)
        return joined({"\"", cell, "\""});
    if (!item.empty()) return joined({cell, " (", item, ")"});
    return cell;
}

void writeText(std::ostream& out, const Comparison& c) {
    for (const Difference& d : c.differences) {
        switch (d.place) {
            case Place::Field:
                out << "unit " << d.index << ' ' << d.field->key;
                break;
            case Place::Nation:
                out << "nation " << d.index;
                break;
            case Place::HeaderByte:
                out << "header byte " << d.offset;
                break;
            case Place::RecordByte:
                out << "unit " << d.index << " byte " << d.offset;
                break;
            case Place::TailByte:
                out << "tail byte " << d.offset;
                break;
        }
        out << ": " << shownValue(d, d.a, d.aText) << " -> " << shownValue(d, d.b, d.bText) << '\n';
    }
    // The size line appears only when the sizes differ, but the total below is printed even for
    // equal files.
    if (c.sizeA != c.sizeB) out << "size: " << c.sizeA << " -> " << c.sizeB << " bytes\n";
    out << "differences: " << c.count() << '\n';
}

void writeCsv(std::ostream& out, const Comparison& c) {
    out << "place,index,key,label,offset,a,b,a_text,b_text\n";
    for (const Difference& d : c.differences) {
        out << placeName(d.place) << ',';
        // Index 0 means the place has no index, and its cell is left empty.
        if (d.index > 0) out << d.index;
        out << ',';
        // Key and label take two cells, so a difference without a field still needs the comma
        // between them. A header byte at offset 5 with index 0 starts "header,,,,5", which puts 5
        // under offset.
        if (d.field) out << d.field->key << ',' << csvQuoted(d.field->label);
        if (!d.field) out << ',';
        out << ',' << d.offset << ',' << csvQuoted(d.a) << ',' << csvQuoted(d.b) << ','
            << csvQuoted(d.aText) << ',' << csvQuoted(d.bText) << '\n';
    }
    // The size row follows the same nine columns: five commas skip index, key, label and offset,
    // so the sizes land under a and b.
    if (c.sizeA != c.sizeB) out << "size,,,,," << c.sizeA << ',' << c.sizeB << ",,\n";
}

void writeJson(std::ostream& out, const Comparison& c, std::string_view nameA,
               std::string_view nameB) {
    out << "{\"a\":" << jsonString(nameA) << ",\"b\":" << jsonString(nameB)
        << ",\"size_a\":" << c.sizeA << ",\"size_b\":" << c.sizeB << ",\"count\":" << c.count()
        << ",\"differences\":[";
    // The separator is written before each entry, so the last one has no trailing comma and an
    // empty list closes as "[]".
    bool first = true;
    for (const Difference& d : c.differences) {
        out << (first ? "\n" : ",\n") << "{\"place\":\"" << placeName(d.place) << '"';
        first = false;
        // The index goes under "nation" or "unit" according to the place; header and tail bytes
        // get neither key.
        if (d.place == Place::Nation) out << ",\"nation\":" << d.index;
        if (d.place == Place::Field || d.place == Place::RecordByte) out << ",\"unit\":" << d.index;
        if (d.field)
            out << ",\"key\":" << jsonString(d.field->key)
                << ",\"label\":" << jsonString(d.field->label);
        // Both values are written as JSON strings even when they hold numbers.
        out << ",\"offset\":" << d.offset << ",\"a\":" << jsonString(d.a)
            << ",\"b\":" << jsonString(d.b);
        // Unlike the CSV columns, these keys are left out altogether for fields without item text,
        // so a reader must allow for their absence.
        if (d.field && hasItemText(*d.field))
            out << ",\"a_text\":" << jsonString(d.aText) << ",\"b_text\":" << jsonString(d.bText);
        out << '}';
    }
    out << "]}\n";
}

}  // namespace

// The match is exact and case-sensitive; "CSV" gives nothing.
std::optional<DiffFormat> diffFormatNamed(std::string_view name) {
    if (name == "text") return DiffFormat::Text;
    if (name == "csv") return DiffFormat::Csv;
    if (name == "json") return DiffFormat::Json;
    return std::nullopt;
}

// Only the JSON form uses the two names.
void writeComparison(std::ostream& out, const Comparison& c, DiffFormat format,
                     std::string_view nameA, std::string_view nameB) {
    switch (format) {
        case DiffFormat::Text:
            return writeText(out, c);
        case DiffFormat::Csv:
            return writeCsv(out, c);
        case DiffFormat::Json:
            return writeJson(out, c, nameA, nameB);
    }
}

}  // namespace varn::cli
