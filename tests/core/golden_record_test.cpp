// Unit records written by hand in golden/*.hex: each line gives an offset, the bytes from there
// and the fields those bytes hold with their values. The layout table must read from each record
// the values written beside its bytes, so the layout is checked against something it did not
// make; and a show of the record followed by a commit must give back its bytes.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "support/round_trip.h"
#include "unitfile/record_layout.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

struct Golden {
    std::vector<std::uint8_t> bytes;
    std::map<std::string, std::string> values;  // control → value as written ("…" for texts)
};

bool wordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The control=value pairs of the text after a line's "#"; a value in quotes may hold blanks.
std::vector<std::pair<std::string, std::string>> fieldsNamed(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> found;
    for (std::size_t eq = text.find('='); eq != std::string::npos; eq = text.find('=', eq + 1)) {
        std::size_t start = eq;
        while (start > 0 && wordCharacter(text[start - 1])) --start;
        if (start == eq) continue;
        std::size_t end = eq + 1;
        if (end < text.size() && text[end] == '"')
            end = std::min(text.find('"', end + 1), text.size() - 1) + 1;
        else
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        found.emplace_back(text.substr(start, eq - start), text.substr(eq + 1, end - eq - 1));
        eq = end - 1;
    }
    return found;
}

// Reads a golden file; a line whose offset does not follow on from the bytes before it, a byte
// that is not two hex digits or a field named twice fails the test.
Golden readGolden(const fs::path& path) {
    Golden g;
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t hash = line.find('#');
        const std::string data = line.substr(0, hash);
        const std::string fields = hash == std::string::npos ? "" : line.substr(hash + 1);
        const std::size_t colon = data.find(':');
        if (colon == std::string::npos) {
            ADD_FAILURE() << path.filename() << ":" << number << ": no offset";
            continue;
        }
        const std::size_t offset = std::stoul(data.substr(0, colon));
        EXPECT_EQ(offset, g.bytes.size()) << path.filename() << ":" << number;
        std::istringstream hex(data.substr(colon + 1));
        for (std::string b; hex >> b;) {
            const bool twoDigits = b.size() == 2 &&
                                   std::isxdigit(static_cast<unsigned char>(b[0])) &&
                                   std::isxdigit(static_cast<unsigned char>(b[1]));
            EXPECT_TRUE(twoDigits) << path.filename() << ":" << number << ": " << b;
            g.bytes.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
        }
        for (const auto& [control, value] : fieldsNamed(fields))
            EXPECT_TRUE(g.values.emplace(control, value).second)
                << path.filename() << ":" << number << ": " << control << " named twice";
    }
    return g;
}

std::uint16_t word(std::span<const std::uint8_t> r, std::size_t offset) {
    return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}

// The value of one field of r as the layout table locates it, written as in the golden files.
std::string valueThroughTheLayout(std::span<const std::uint8_t> r, const auto& field) {
    switch (field.encoding) {
        case FieldEncoding::Text:
            return '"' + decodeSjis(textField(r.subspan(field.offset, kTextFieldSize))) + '"';
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode:
            return std::to_string(word(r, field.offset));
        case FieldEncoding::Bit:
            return std::to_string((r[field.offset] >> field.bit) & 1);
        case FieldEncoding::Byte:
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
        case FieldEncoding::WeaponType:
            return std::to_string(r[field.offset]);
    }
    return "?";
}

bool shownInANumberBox(FieldEncoding e) {
    return e == FieldEncoding::Byte || e == FieldEncoding::Word;
}

struct GoldenFile {
    const char* name;
    const char* file;
    friend void PrintTo(const GoldenFile& g, std::ostream* os) { printCaseName(g, os); }
};

class GoldenRecord : public ::testing::TestWithParam<GoldenFile> {
  protected:
    void SetUp() override {
        golden = readGolden(fs::path(VARN_GOLDEN_DIR) / GetParam().file);
        ASSERT_EQ(golden.bytes.size(), kRecordSize);
    }
    Golden golden;
};

TEST_P(GoldenRecord, TheLayoutReadsTheValuesWrittenBesideTheBytes) {
    const std::span<const std::uint8_t> r = golden.bytes;
    for (const auto& field : recordLayout()) {
        const std::string control(field.control);
        const auto written = golden.values.find(control);
        if (written == golden.values.end()) {
            ADD_FAILURE() << control << " is not in the file";
            continue;
        }
        EXPECT_EQ(valueThroughTheLayout(r, field), written->second)
            << control << " read at offset " << field.offset;
        for (int a = 0; a < field.alsoCount; ++a)
            EXPECT_EQ(r[field.alsoLowByteAt[static_cast<std::size_t>(a)]],
                      std::stoul(written->second) & 0xFF)
                << "the copy of " << control << "'s low byte";
    }
    for (const auto& [control, value] : golden.values) {
        const auto* field = fieldForControl(control);
        ASSERT_NE(field, nullptr) << control << " is in no field of the layout";
        EXPECT_EQ(field->control, control);
    }
    EXPECT_EQ(golden.values.size(), recordLayout().size());

    // A number box that read another box's byte would show a value written for that box.
    std::map<std::string, std::string> boxOfValue;
    for (const auto& field : recordLayout()) {
        if (!shownInANumberBox(field.encoding)) continue;
        const auto [other, fresh] =
            boxOfValue.emplace(golden.values[std::string(field.control)], field.control);
        EXPECT_TRUE(fresh) << field.control << " and " << other->second << " hold the same value";
    }
}

TEST_P(GoldenRecord, ShowsTheWrittenValuesAndACommitGivesBackTheBytes) {
    FormFixture f;
    std::copy(golden.bytes.begin(), golden.bytes.end(), f.record(123).begin());
    f.form.showUnit(123);
    for (const auto& field : recordLayout()) {
        const std::string control(field.control);
        const std::string& value = golden.values[control];
        if (shownInANumberBox(field.encoding)) {
            EXPECT_EQ(f.form.edit(control).text(), value) << control;
        } else if (field.encoding == FieldEncoding::Text) {
            EXPECT_EQ('"' + decodeSjis(f.form.edit(control).text()) + '"', value) << control;
        } else if (field.encoding == FieldEncoding::Bit) {
            EXPECT_EQ(f.form.check(control).checked(), value == "1") << control;
        }
    }

    f.form.commitUnit(f.record(123));
    const std::vector<std::uint8_t> committed(f.record(123).begin(), f.record(123).end());
    for (std::size_t b = 0; b < kRecordSize; ++b)
        EXPECT_EQ(committed[b], golden.bytes[b]) << "byte " << b;
    EXPECT_EQ(expectedAfterRoundTrip(golden.bytes), golden.bytes)
        << "the round-trip rule changes a record the editor keeps";
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenRecord,
                         ::testing::Values(GoldenFile{"Plain", "plain.hex"},
                                           GoldenFile{"ShiftJis", "shift_jis.hex"}),
                         CaseName{});

}  // namespace
}  // namespace varn::test
