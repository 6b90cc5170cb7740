// varn-unit load's table readers (CSV, TSV, JSON in UTF-8, CP932 or UTF-16, and .xlsx): any bytes are read
// or refused, never a crash; a refused table leaves the image as it was, and an accepted one
// changes record bytes only, every change listed.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "cli/table_apply.h"
#include "demo/demo_data.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    using namespace varn::cli;
    static const UnitFileImage demo{demo::makeDemoUnitFile(1)};
    if (size == 0) return 0;
    // The first byte picks the format and the options; the rest is the table.
    const std::uint8_t pick = data[0];
    const TableFormat formats[] = {TableFormat::Csv, TableFormat::Tsv, TableFormat::Json,
                                   TableFormat::Xlsx};
    LoadOptions options;
    options.ignoreUnknown = pick & 0x04;
    options.thousands = pick & 0x08;
    options.round = pick & 0x10;
    options.strictText = pick & 0x20;
    if (pick & 0x40) options.file = "a.vz4";
    if (pick & 0x80) options.encoding = (pick & 0x01) ? TableEncoding::Cp932 : TableEncoding::Utf16Le;
    const std::string_view table(reinterpret_cast<const char*>(data + 1), size - 1);

    UnitFileImage image = demo;
    const LoadOutcome outcome = applyTable(table, formats[pick & 0x03], options, image);
    FUZZ_CHECK(image.bytes.size() == demo.bytes.size());
    if (!outcome.problems.empty()) {
        FUZZ_CHECK(image.bytes == demo.bytes);
        FUZZ_CHECK(outcome.problems.kept().size() <= outcome.problems.count());
        return 0;
    }
    FUZZ_CHECK(std::equal(image.bytes.begin(), image.bytes.begin() + kHeaderSize,
                          demo.bytes.begin()));
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const bool changed = !std::equal(image.record(unit).begin(), image.record(unit).end(),
                                         demo.record(unit).begin());
        const bool listed = std::any_of(outcome.changes.begin(), outcome.changes.end(),
                                        [unit](const Change& c) { return c.unit == unit; });
        FUZZ_CHECK(!changed || listed);
    }
    return 0;
}
