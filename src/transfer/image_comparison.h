#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "unitfile/record_layout.h"

namespace varn {

// One place where two unit data files differ.
struct Difference {
    enum class Place : std::uint8_t {
        Field,       // a field of a unit: the values as table cells (field_cells.h)
        Nation,      // a nation name of the header, escaped (cell_text.h)
        HeaderByte,  // a header byte no nation name shows: its file offset, the bytes in decimal
        RecordByte,  // a byte of a unit no field value shows: its offset within the record
        TailByte,    // a byte after the 400 records: its file offset
    };
    Place place = Place::Field;
    int index = 0;                    // the unit (1 … 400) or the nation (1 … 12)
    const FieldDef* field = nullptr;  // for Field
    std::size_t offset = 0;           // in the record (Field, RecordByte), else in the file
    std::string a, b;
    std::string aText, bText;  // a coded field's item texts
};

// Everything that differs between two images of at least 400 complete records, in the order
// diff lists it: the fields unit by unit, the header, the bytes no field value shows (unit by unit
// by offset, then the tail). Bytes no value shows are those outside every field, those of a text
// after its NUL, the unused bits of a flag byte, and the copies of a low byte. Of two files of
// different sizes the common length is compared.
struct Comparison {
    std::size_t sizeA = 0;
    std::size_t sizeB = 0;
    std::vector<Difference> differences;

    bool same() const { return sizeA == sizeB && differences.empty(); }
    std::size_t count() const { return differences.size() + (sizeA != sizeB ? 1 : 0); }
};
Comparison compareImages(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace varn
