// The unit data file as bytes: every unit shown and committed back must change only the bytes a
// commit derives, and the write's header rule must touch only the nation name slots.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/unit_document.h"
#include "editor/main_form.h"
#include "fuzz_check.h"
#include "support/round_trip.h"
#include "support/silent_platform.h"
#include "unitfile/nation_names.h"
#include "unitfile/sjis_codec.h"

namespace {

// Files up to this size are taken whole; larger ones only slow the fuzzer down, since nothing
// past the last record is ever read.
constexpr std::size_t kLargestInput = std::size_t{1} << 20;

// The loader refuses a file shorter than 400 complete records. A shorter input is repeated to
// that length instead, so that every input the fuzzer makes reaches the records.
std::vector<std::uint8_t> imageBytes(const std::uint8_t* data, std::size_t size) {
    if (size >= varn::kCompleteFileSize) return std::vector<std::uint8_t>(data, data + size);
    std::vector<std::uint8_t> bytes(varn::kCompleteFileSize, 0);
    if (size > 0)
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = data[i % size];
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace varn;
    if (size > kLargestInput) return -1;
    const std::vector<std::uint8_t> original = imageBytes(data, size);

    test::SilentPlatform platform;
    UnitDocument formDocument;
    TVarn_Main form(formDocument, platform, false);
    form.pictureDir = "/nonexistent/varn-fuzz/UNIT";
    form.suppressNewUnitWarning = true;
    form.document.replaceImage(UnitFileImage{original});
    const NationNames names = nationNamesFromHeader(form.document.image().header());
    for (int k = 1; k <= kNationCount; ++k)
        form.check("Unat_" + std::to_string(k)).setCaption(names[static_cast<std::size_t>(k - 1)]);
    form.fillUnitList();
    FUZZ_CHECK(form.list("Uno").count() == kUnitCount);

    for (int unit = 0; unit < kUnitCount; ++unit) {
        form.list("Uno").setIndex(unit);
        form.showUnit(unit);
        FUZZ_CHECK(!form.pendingConfirm && !form.pendingWrite);
        form.commitUnit(formDocument.imageForSetup().record(unit));
        const auto expected = test::expectedAfterRoundTrip(
            std::span(original).subspan(recordOffset(unit), kRecordSize));
        FUZZ_CHECK(std::equal(expected.begin(), expected.end(), form.document.image().record(unit).begin()));
    }
    FUZZ_CHECK(form.document.image().size() == original.size());

    // What a write would put on disk: the captions stored into the header, the rest as it is.
    std::vector<std::uint8_t> written = form.document.image().bytes;
    storeNationNames(std::span(written).first(kHeaderSize), names);
    FUZZ_CHECK(written.size() == original.size());
    FUZZ_CHECK(std::equal(written.begin() + kHeaderSize, written.end(),
                          form.document.image().bytes.begin() + kHeaderSize));
    FUZZ_CHECK(
        std::equal(written.begin() + 192, written.begin() + kHeaderSize, original.begin() + 192));
    const NationNames reread = nationNamesFromHeader(std::span(written).first(kHeaderSize));
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t slot = k * kNationSlotSize;
        const std::size_t kept = firstBytes(names[k], kNationSlotSize - 1).size();
        FUZZ_CHECK(kept + 1 >= std::min<std::size_t>(names[k].size(), kNationSlotSize - 1));
        FUZZ_CHECK(reread[k] == names[k].substr(0, kept));
        FUZZ_CHECK(written[slot + kept] == 0);
        for (std::size_t b = kept + 1; b < kNationSlotSize; ++b)
            FUZZ_CHECK(written[slot + b] == (k < 8 ? 0 : original[slot + b]));
    }
    return 0;
}
