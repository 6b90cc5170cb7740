/*
 * Compares two unit images and writes the differences as text, CSV or JSON. Records and header are
 * first compared as decoded values, and each reported value marks the bits it explains in a mask;
 * bits that differ outside the mask are then reported as raw bytes. Record and tail bytes are
 * collected apart and appended last, which gives the list its order. Each field difference points
 * into the record layout, so the layout must outlive the comparison.
 */
#include "cli/image_diff.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "cli/joined.h"
#include "cli/table_io.h"
#include "unitfile/cell_text.h"
#include "unitfile/field_cells.h"

namespace varn::cli {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Place = Difference::Place;

// Compares by value, not by storage: texts that differ only after their terminator count as equal
// here, and so do differing copies of a low byte. compareRecord finds such bytes afterwards
// through its mask.
bool fieldDiffers(Bytes ra, Bytes rb, const FieldDef& def) {
    switch (def.encoding) {
        case FieldEncoding::Text:
            return textField(ra.subspan(def.offset, kTextFieldSize)) !=
                   textField(rb.subspan(def.offset, kTextFieldSize));
        case FieldEncoding::Bit:
            // XOR leaves the differing bits, and the shift brings this field's bit to position 0.
            // For 0x05 and 0x01 the XOR is 0x04, so bit 2 differs and bit 0 does not.
            return ((ra[def.offset] ^ rb[def.offset]) >> def.bit) & 1;
        default:
            return !std::equal(ra.begin() + def.offset, ra.begin() + def.offset + fieldSize(def),
                               rb.begin() + def.offset);
    }
}

// Marks the bits a differing field's two values account for.
void markShown(std::span<std::uint8_t> shown, Bytes ra, Bytes rb, const FieldDef& def) {
    switch (def.encoding) {
        case FieldEncoding::Text: {
            const std::size_t longer =
                std::max(textField(ra.subspan(def.offset, kTextFieldSize)).size(),
                         textField(rb.subspan(def.offset, kTextFieldSize)).size());
            // The extra byte covers the terminator of the longer text, and the cap handles a text
            // that fills its field. For "AB" against "ABCD" five bytes are marked, if the field is
            // that long.
            std::fill_n(shown.begin() + def.offset, std::min(kTextFieldSize, longer + 1), 0xFF);
            break;
        }
        case FieldEncoding::Bit:
            // Sets this bit alone, as other flags may share the byte and must still be reported if
            // they differ.
            shown[def.offset] = static_cast<std::uint8_t>(shown[def.offset] | (1u << def.bit));
            break;
        default:
            std::fill_n(shown.begin() + def.offset, fieldSize(def), 0xFF);
            // The copies are explained by the field's own change. When the field is equal this
            // function isn't called, so a copy that differs by itself still appears as a byte.
            for (int k = 0; k < def.alsoCount; ++k)
                shown[def.alsoLowByteAt[static_cast<std::size_t>(k)]] = 0xFF;
            break;
    }
}

// The values are stored in decimal; hexByte relies on that when it converts them for text output.
// Header and tail bytes pass index 0, which the CSV writer leaves blank.
Difference byteDifference(Place place, int index, std::size_t offset, std::uint8_t a,
                          std::uint8_t b) {
    Difference d;
    d.place = place;
    d.index = index;
    d.offset = offset;
    d.a = std::to_string(a);
    d.b = std::to_string(b);
    return d;
}

// Takes the unit number counted from 1. Field and byte differences go to separate lists so that
// the caller can place the bytes of all units after the fields and the header.
void compareRecord(int unit, Bytes ra, Bytes rb, std::vector<Difference>& fields,
                   std::vector<Difference>& bytes) {
    std::array<std::uint8_t, kRecordSize> shown{};
    for (const FieldDef& def : recordLayout()) {
        if (!fieldDiffers(ra, rb, def)) continue;
        Difference d;
        d.place = Place::Field;
        d.index = unit;
        d.field = &def;
        d.offset = def.offset;
        d.a = formatCell(ra, def);
        d.b = formatCell(rb, def);
        if (hasItemText(def)) {
            d.aText = formatItemText(ra, def);
            d.bText = formatItemText(rb, def);
        }
        fields.push_back(std::move(d));
        markShown(shown, ra, rb, def);
    }
    // Works on bits rather than whole bytes: if a flag byte is 0x05 in one record and 0x00 in the
    // other, and only bit 2 was reported, the XOR 0x05 without the mask 0x04 leaves 0x01, so the
    // byte is listed too.
    for (std::size_t i = 0; i < kRecordSize; ++i)
        if ((ra[i] ^ rb[i]) & ~shown[i])
            bytes.push_back(byteDifference(Place::RecordByte, unit, i, ra[i], rb[i]));
}

void compareHeader(Bytes ha, Bytes hb, std::vector<Difference>& out) {
    std::array<std::uint8_t, kHeaderSize> shown{};
    for (int k = 0; k < kNationCount; ++k) {
        const std::size_t at = kNationSlotSize * static_cast<std::size_t>(k);
        const std::string_view na = textField(ha.subspan(at, kNationSlotSize));
        const std::string_view nb = textField(hb.subspan(at, kNationSlotSize));
        if (na == nb) continue;
        Difference d;
        d.place = Place::Nation;
        d.index = k + 1;
        d.offset = at;
        // Escaping is for display only. The comparison above and the mask below use the raw names,
        // whose lengths count stored bytes.
        d.a = escapeText(na);
        d.b = escapeText(nb);
        out.push_back(std::move(d));
        std::fill_n(shown.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min(kNationSlotSize, std::max(na.size(), nb.size()) + 1), 0xFF);
    }
    // Also covers header bytes beyond the nation slots, as nothing marks those. The entries go
    // straight into the main list, ahead of the record bytes.
    for (std::size_t i = 0; i < kHeaderSize; ++i)
        if ((ha[i] ^ hb[i]) & ~shown[i])
            out.push_back(byteDifference(Place::HeaderByte, 0, i, ha[i], hb[i]));
}

// --- writing ---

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

// Expects a decimal byte value and always gives two digits: "26" has the halves 1 and 10 and
// becomes "0x1A".
std::string hexByte(const std::string& decimal) {
    const int v = std::stoi(decimal);
    std::string s = "0x";
    s += kHex[(v >> 4) & 0xF];
    s += kHex[v & 0xF];
    return s;
}

// A value as a text line shows it: a text quoted, a coded field with its item, a byte in hex.
std::string shownValue(const Difference& d, const std::string& cell, const std::string& item) {
    if (isByte(d.place)) return hexByte(cell);
    // The order of tests matters: field is null for every place except Field, so bytes and nations
    // must be settled before it is dereferenced.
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
    if (c.sizeA != c.sizeB) out << "size: " << c.sizeA << " -> " << c.sizeB << " bytes\n";
    out << "differences: " << c.count() << '\n';
}

void writeCsv(std::ostream& out, const Comparison& c) {
    out << "place,index,key,label,offset,a,b,a_text,b_text\n";
    for (const Difference& d : c.differences) {
        out << placeName(d.place) << ',';
        if (d.index > 0) out << d.index;
        out << ',';
        if (d.field) out << d.field->key << ',' << csvQuoted(d.field->label);
        // This comma and the one before the offset leave key and label empty, keeping nine columns
        // in the row.
        if (!d.field) out << ',';
        out << ',' << d.offset << ',' << csvQuoted(d.a) << ',' << csvQuoted(d.b) << ','
            << csvQuoted(d.aText) << ',' << csvQuoted(d.bText) << '\n';
    }
    // The five commas skip index, key, label and offset, which puts the two sizes under a and b.
    if (c.sizeA != c.sizeB) out << "size,,,,," << c.sizeA << ',' << c.sizeB << ",,\n";
}

void writeJson(std::ostream& out, const Comparison& c, std::string_view nameA,
               std::string_view nameB) {
    out << "{\"a\":" << jsonString(nameA) << ",\"b\":" << jsonString(nameB)
        << ",\"size_a\":" << c.sizeA << ",\"size_b\":" << c.sizeB << ",\"count\":" << c.count()
        << ",\"differences\":[";
    bool first = true;
    for (const Difference& d : c.differences) {
        // The separator is written before each entry, so no comma trails the last one and an empty
        // list stays "[]".
        out << (first ? "\n" : ",\n") << "{\"place\":\"" << placeName(d.place) << '"';
        first = false;
        if (d.place == Place::Nation) out << ",\"nation\":" << d.index;
        if (d.place == Place::Field || d.place == Place::RecordByte) out << ",\"unit\":" << d.index;
        if (d.field)
            out << ",\"key\":" << jsonString(d.field->key)
                << ",\"label\":" << jsonString(d.field->label);
        out << ",\"offset\":" << d.offset << ",\"a\":" << jsonString(d.a)
            << ",\"b\":" << jsonString(d.b);
        // Depends on the field and not on the texts, so a coded field has both members even when a
        // text is empty.
        if (d.field && hasItemText(*d.field))
            out << ",\"a_text\":" << jsonString(d.aText) << ",\"b_text\":" << jsonString(d.bText);
        out << '}';
    }
    out << "]}\n";
}

}  // namespace

// Both images must hold at least kCompleteFileSize bytes; the fixed subspans below are undefined
// on anything shorter.
Comparison compareImages(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    Comparison c;
    c.sizeA = a.size();
    c.sizeB = b.size();
    std::vector<Difference> bytes;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const Bytes ra = a.subspan(recordOffset(unit), kRecordSize);
        const Bytes rb = b.subspan(recordOffset(unit), kRecordSize);
        // Identical records are skipped without decoding a single field.
        if (!std::equal(ra.begin(), ra.end(), rb.begin()))
            compareRecord(unit + 1, ra, rb, c.differences, bytes);
    }
    compareHeader(a.first(kHeaderSize), b.first(kHeaderSize), c.differences);
    const std::size_t common = std::min(a.size(), b.size());
    // Bytes beyond the shorter image get no entries of their own; they show up as the size
    // difference, which count() adds as one.
    for (std::size_t i = kCompleteFileSize; i < common; ++i)
        if (a[i] != b[i]) bytes.push_back(byteDifference(Place::TailByte, 0, i, a[i], b[i]));
    c.differences.insert(c.differences.end(), std::make_move_iterator(bytes.begin()),
                         std::make_move_iterator(bytes.end()));
    return c;
}

// Names must match exactly, including lower case.
std::optional<DiffFormat> diffFormatNamed(std::string_view name) {
    if (name == "text") return DiffFormat::Text;
    if (name == "csv") return DiffFormat::Csv;
    if (name == "json") return DiffFormat::Json;
    return std::nullopt;
}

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
