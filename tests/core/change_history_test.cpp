// The image's history: any sequence of steps, taken back and forward in any order, gives back the
// bytes each step left, and a step holds exactly what one command changed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "document/unit_document.h"
#include "support/random_bytes.h"

namespace varn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A document over random bytes, as if loaded; sizes beyond a complete file keep a tail.
UnitDocument randomDocument(std::mt19937& rng) {
    UnitDocument d;
    const std::size_t size = kCompleteFileSize + rng() % 3 * 100;
    d.replaceImage(UnitFileImage{randomBytes(size, static_cast<unsigned>(rng()))});
    return d;
}

// One command's changes: one to three calls of the document's door, of every kind.
void randomStep(UnitDocument& d, std::mt19937& rng) {
    const auto step = d.beginStep("step");
    const int calls = 1 + static_cast<int>(rng() % 3);
    for (int c = 0; c < calls; ++c) {
        switch (rng() % 6) {
            case 0:
            case 1:
            case 2: {
                const int unit = static_cast<int>(rng() % kUnitCount);
                Bytes record(d.record(unit).begin(), d.record(unit).end());
                for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k)
                    record[rng() % kRecordSize] = static_cast<std::uint8_t>(rng());
                d.replaceRecord(unit, record);
                break;
            }
            case 3: {
                NationNames names;
                for (auto& n : names)
                    n = std::string(rng() % 16, static_cast<char>('A' + rng() % 26));
                d.setNationNames(names);
                break;
            }
            case 4: {  // a few units, the header and the tail at once, as an import does
                UnitFileImage image = d.image();
                for (int k = 0; k < 5; ++k)
                    image.bytes[rng() % image.size()] = static_cast<std::uint8_t>(rng());
                d.replaceImage(std::move(image));
                break;
            }
            case 5:  // a call that alters nothing
                d.replaceRecord(3, Bytes(d.record(3).begin(), d.record(3).end()));
                break;
        }
    }
}

TEST(ChangeHistory, AnySequenceOfStepsUndoneAndRedoneGivesEachImageBackByteForByte) {
    std::mt19937 rng(20261220);
    for (int sequence = 0; sequence < 300; ++sequence) {
        SCOPED_TRACE(sequence);
        UnitDocument d = randomDocument(rng);
        // What the image must be at each place of the history, and where it is.
        std::vector<Bytes> model{d.image().bytes};
        std::size_t at = 0;
        const int actions = 10 + static_cast<int>(rng() % 30);
        for (int a = 0; a < actions; ++a) {
            const unsigned pick = rng() % 10;
            if (pick < 5) {
                randomStep(d, rng);
                if (d.image().bytes != model[at]) {
                    model.resize(at + 1);
                    model.push_back(d.image().bytes);
                    ++at;
                }
            } else if (pick < 8) {
                EXPECT_EQ(d.canUndo(), at > 0);
                if (d.undo()) --at;
            } else {
                EXPECT_EQ(d.canRedo(), at + 1 < model.size());
                if (d.redo()) ++at;
            }
            ASSERT_EQ(d.image().bytes, model[at]) << "after action " << a;
        }
        while (d.undo()) {
        }
        EXPECT_EQ(d.image().bytes, model.front()) << "undone completely: the loaded image";
        while (d.redo()) {
        }
        EXPECT_EQ(d.image().bytes, model.back()) << "redone completely: the last one";
    }
}

TEST(ChangeHistory, AStepIsAnnouncedBackAsTheKindOfChangeItMade) {
    std::mt19937 rng(7);
    UnitDocument d = randomDocument(rng);
    std::vector<DocumentChange> seen;
    d.addListener([&](const DocumentChange& c) { seen.push_back(c); });
    const Bytes loaded = d.image().bytes;
    Bytes record(kRecordSize, 0x5A);
    {
        const auto step = d.beginStep("ユニット 23 の確定");
        d.replaceRecord(22, record);
        record[0] = 0x11;
        d.replaceRecord(22, record);  // a confirm after a paste: still one unit
    }
    EXPECT_EQ(d.undoName(), "ユニット 23 の確定");
    seen.clear();
    const auto undone = d.undo();
    ASSERT_TRUE(undone);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DocumentChange::Kind::Record);
    EXPECT_EQ(seen[0].origin, DocumentChange::Origin::Undo);
    EXPECT_EQ(seen[0].unit, 22);
    EXPECT_EQ(seen[0].after, Bytes(loaded.begin() + recordOffset(22),
                                   loaded.begin() + recordOffset(22) + kRecordSize));
    EXPECT_EQ(seen[0].before, record);
    EXPECT_EQ(d.image().bytes, loaded);
    EXPECT_EQ(d.redoName(), "ユニット 23 の確定");

    // Two units in one step come back as one change of the image.
    {
        const auto step = d.beginStep("two");
        d.replaceRecord(1, record);
        d.replaceRecord(2, record);
    }
    EXPECT_FALSE(d.canRedo()) << "a new step drops what was undone";
    seen.clear();
    d.undo();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DocumentChange::Kind::Image);
    EXPECT_EQ(seen[0].after, loaded);

    // A change outside every step (the names a write stores) joins the last step.
    {
        const auto step = d.beginStep("one");
        d.replaceRecord(7, record);
    }
    NationNames names;
    names[0] = "written";
    d.setNationNames(names);
    EXPECT_EQ(d.undoName(), "one");
    d.undo();
    EXPECT_EQ(d.image().bytes, loaded);
    EXPECT_FALSE(d.canUndo());
}

TEST(ChangeHistory, OnlyStepsThatChangedBytesAreKeptAndANewBaseClearsThem) {
    std::mt19937 rng(8);
    UnitDocument d = randomDocument(rng);
    {
        const auto step = d.beginStep("nothing");
        d.replaceRecord(0, Bytes(d.record(0).begin(), d.record(0).end()));
    }
    EXPECT_FALSE(d.canUndo());
    const Bytes before(d.record(5).begin(), d.record(5).end());
    {
        const auto step = d.beginStep("there and back");
        d.replaceRecord(5, Bytes(kRecordSize, 1));
        d.replaceRecord(5, before);
    }
    EXPECT_FALSE(d.canUndo());
    d.replaceRecord(5, Bytes(kRecordSize, 1));  // outside every step
    EXPECT_FALSE(d.canUndo());

    for (int i = 0; i < static_cast<int>(ChangeHistory::kLimit) + 5; ++i) {
        const auto step = d.beginStep(std::to_string(i));
        d.replaceRecord(i % kUnitCount, Bytes(kRecordSize, static_cast<std::uint8_t>(i % 250 + 2)));
    }
    int undone = 0;
    while (d.undo()) ++undone;
    EXPECT_EQ(undone, static_cast<int>(ChangeHistory::kLimit));
    d.redo();
    EXPECT_TRUE(d.canUndo());
    d.replaceImage(std::nullopt);
    d.replaceImage(UnitFileImage{Bytes(kCompleteFileSize)});
    EXPECT_FALSE(d.canUndo());
    EXPECT_FALSE(d.canRedo());
}

}  // namespace
}  // namespace varn::test
