// The document's one door: every change to the image is announced with what it was, and the
// window's commands all go through it.
#include <gtest/gtest.h>

#include <vector>

#include "support/form_fixture.h"
#include "transfer/clipboard_text.h"

namespace varn::test {
namespace {

struct Watched {
    FormFixture f;
    std::vector<DocumentChange> changes;
    Watched() {
        f.form.fillUnitList();
        f.form.list("Uno").setIndex(0);
        f.form.showUnit(0);
        f.form.sendEditEvent(EditEvent::Reset);
        f.document.addListener([this](const DocumentChange& c) { changes.push_back(c); });
    }
};

TEST(UnitDocument, AConfirmIsOneRecordChangeWithItsBytesBeforeAndAfter) {
    Watched w;
    const std::vector<std::uint8_t> before(w.f.record(0).begin(), w.f.record(0).end());
    w.f.form.FormKeyDown();
    w.f.form.edit("Uhp").setText("77");
    w.f.form.N4Click();
    ASSERT_EQ(w.changes.size(), 1u);
    const DocumentChange& c = w.changes[0];
    EXPECT_EQ(c.kind, DocumentChange::Kind::Record);
    EXPECT_EQ(c.unit, 0);
    EXPECT_EQ(c.before, before);
    EXPECT_EQ(c.after, std::vector<std::uint8_t>(w.f.record(0).begin(), w.f.record(0).end()));
    EXPECT_EQ(c.after[367], 77);

    // Confirming again with nothing changed alters no byte and announces nothing.
    w.f.form.N4Click();
    EXPECT_EQ(w.changes.size(), 1u);
}

TEST(UnitDocument, APasteIsARecordChangeOfTheSelectedUnit) {
    Watched w;
    std::array<std::uint8_t, kUnitTextBytes> pasted{};
    pasted[0] = 'Q';
    w.f.platform.clipboard = formatUnitText(pasted);
    w.f.form.list("Uno").setIndex(5);
    w.f.form.N1Click();
    ASSERT_FALSE(w.changes.empty());
    EXPECT_EQ(w.changes[0].kind, DocumentChange::Kind::Record);
    EXPECT_EQ(w.changes[0].unit, 5);
    EXPECT_EQ(w.changes[0].after[0], 'Q');
    for (const DocumentChange& c : w.changes) EXPECT_EQ(c.unit, 5);
}

TEST(UnitDocument, ImagesAndNamesAreAnnouncedOnlyWhenTheyChangeSomething) {
    UnitDocument d;
    std::vector<DocumentChange::Kind> seen;
    const int id = d.addListener([&](const DocumentChange& c) { seen.push_back(c.kind); });
    UnitFileImage blank{std::vector<std::uint8_t>(kCompleteFileSize)};
    d.replaceImage(blank);
    d.replaceImage(blank);  // the same bytes: nothing changes
    NationNames names;
    names[2] = "abc";
    d.setNationNames(names);
    d.setNationNames(names);
    EXPECT_EQ(d.image().bytes[32], 'a');
    d.replaceImage(std::nullopt);
    EXPECT_FALSE(d.loaded());
    d.removeListener(id);
    d.replaceImage(blank);
    using K = DocumentChange::Kind;
    EXPECT_EQ(seen, (std::vector<K>{K::Image, K::NationNames, K::Image}));
}

}  // namespace
}  // namespace varn::test
