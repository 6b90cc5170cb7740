/*
 * Lists how two images differ, first as field values and nation names, then as single bytes. Each
 * record and the header has a mask, shown, in which a reported difference marks the bits it
 * explains; differing bits left unmarked are reported as bytes, so leftovers such as those behind
 * a text's end are not lost.
 */
#include "transfer/image_comparison.h"

#include <algorithm>
#include <array>

#include "unitfile/cell_text.h"
#include "unitfile/field_cells.h"

namespace varn {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Place = Difference::Place;

// Texts are compared as textField reads them, so a difference only in the bytes it leaves out is
// not a field difference and turns up later as bytes. For a bit, 0x08 against 0x00 at bit 3 gives
// 1.
bool fieldDiffers(Bytes ra, Bytes rb, const FieldDef& def) {
    switch (def.encoding) {
        case FieldEncoding::Text:
            return textField(ra.subspan(def.offset, kTextFieldSize)) !=
                   textField(rb.subspan(def.offset, kTextFieldSize));
        case FieldEncoding::Bit:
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
            // Covers the longer text and the one byte after it, but never runs past the field:
            // texts of 4 and 6 bytes mark 7.
            std::fill_n(shown.begin() + def.offset, std::min(kTextFieldSize, longer + 1), 0xFF);
            break;
        }
        case FieldEncoding::Bit:
            // Marks one bit only, so that the other bits of the byte can still be reported.
            shown[def.offset] = static_cast<std::uint8_t>(shown[def.offset] | (1u << def.bit));
            break;
        default:
            std::fill_n(shown.begin() + def.offset, fieldSize(def), 0xFF);
            // The field's further low bytes are marked as well, or they would be listed again as
            // bytes.
            for (int k = 0; k < def.alsoCount; ++k)
                shown[def.alsoLowByteAt[static_cast<std::size_t>(k)]] = 0xFF;
            break;
    }
}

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
    // Runs after all fields have marked their bits. With 0x05 against 0x00 and 0x01 marked, 0x04
    // remains, so the byte is listed with its whole values, 5 and 0.
    for (std::size_t i = 0; i < kRecordSize; ++i)
        if ((ra[i] ^ rb[i]) & ~shown[i])
            bytes.push_back(byteDifference(Place::RecordByte, unit, i, ra[i], rb[i]));
}

// Works as compareRecord does, with nation names in place of fields, numbered from 1. Its leftover
// bytes go straight into out, ahead of those of the records.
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
        d.a = escapeText(na);
        d.b = escapeText(nb);
        out.push_back(std::move(d));
        std::fill_n(shown.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min(kNationSlotSize, std::max(na.size(), nb.size()) + 1), 0xFF);
    }
    for (std::size_t i = 0; i < kHeaderSize; ++i)
        if ((ha[i] ^ hb[i]) & ~shown[i])
            out.push_back(byteDifference(Place::HeaderByte, 0, i, ha[i], hb[i]));
}

}  // namespace

// Both images must hold the header and all records, since the spans are cut without a length
// check.
Comparison compareImages(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    Comparison c;
    c.sizeA = a.size();
    c.sizeB = b.size();
    std::vector<Difference> bytes;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const Bytes ra = a.subspan(recordOffset(unit), kRecordSize);
        const Bytes rb = b.subspan(recordOffset(unit), kRecordSize);
        if (!std::equal(ra.begin(), ra.end(), rb.begin()))
            compareRecord(unit + 1, ra, rb, c.differences, bytes);
    }
    compareHeader(a.first(kHeaderSize), b.first(kHeaderSize), c.differences);
    // Bytes past the shorter image have no counterpart; only sizeA and sizeB tell of them.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = kCompleteFileSize; i < common; ++i)
        if (a[i] != b[i]) bytes.push_back(byteDifference(Place::TailByte, 0, i, a[i], b[i]));
    // Record and tail bytes were held back so that they follow all fields and names.
    c.differences.insert(c.differences.end(), std::make_move_iterator(bytes.begin()),
                         std::make_move_iterator(bytes.end()));
    return c;
}

}  // namespace varn
