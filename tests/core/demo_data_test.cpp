/*
 * Checks the generated demo data at three levels: the raw bytes of the file, the editor's round
 * trip through its controls, and a demo folder from which the form starts. The first test sets
 * ranges that the second relies on, such as styles from 1 to 120. The last eight units are blank,
 * so the first test expects zeros there and the round trip leaves them out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/settings_file.h"
#include "demo/demo_data.h"
#include "support/form_fixture.h"
#include "support/temp_folder.h"
#include "unitfile/code_tables.h"
#include "unitfile/nation_names.h"
#include "unitfile/path_text.h"
#include "unitfile/sjis_codec.h"

namespace varn::test {
namespace {

TEST(DemoData, IsAPlausibleCompleteFileAndTheSameForTheSameSeed) {
    const auto file = demo::makeDemoUnitFile(1);
    EXPECT_EQ(file, demo::makeDemoUnitFile(1));
    EXPECT_NE(file, demo::makeDemoUnitFile(2));
    ASSERT_EQ(file.size(), kCompleteFileSize + 37);

    const NationNames names = nationNamesFromHeader(std::span(file).first(kHeaderSize));
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        // A name slot holds 16 bytes, so 15 leave room for the closing NUL.
        EXPECT_LE(name.size(), 15u);
        EXPECT_TRUE(encodeSjis(decodeSjis(name)).has_value()) << decodeSjis(name);
    }

    std::set<int> types, styles;
    for (int i = 0; i < kUnitCount; ++i) {
        const auto r = std::span(file).subspan(recordOffset(i), kRecordSize);
        if (i >= kUnitCount - 8) {
            EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](auto b) { return b == 0; })) << i;
            continue;
        }
        const std::string name(textField(r.first(kTextFieldSize)));
        // The name is decoded to UTF-8 and encoded again, so bytes that do not survive the trip as
        // Shift-JIS text are caught.
        const std::string utf8 = decodeSjis(name);
        ASSERT_EQ(encodeSjis(utf8), name) << "unit " << i;
        ASSERT_LT(r[82], kUnitTypeItems.size());
        // The name's first word is its type (or the type's main part).
        const std::string_view type = kUnitTypeItems[r[82]];
        EXPECT_NE(type.find(utf8.substr(0, utf8.find(' '))), std::string_view::npos)
            << utf8 << " / " << type;
        // The style is stored low byte first. Style 120, for example, has 120 in byte 84 and 0 in
        // byte 85, and byte 83 repeats the low byte.
        const int style = r[84] | (r[85] << 8);
        EXPECT_EQ(r[83], r[84]);
        EXPECT_GE(style, 1);
        EXPECT_LE(style, 120);
        types.insert(r[82]);
        styles.insert(style);
    }
    EXPECT_GE(types.size(), 50u);
    EXPECT_GE(styles.size(), 100u);
}

// Every value lies within what the window shows: showing and committing a unit changes nothing.
TEST(DemoData, EveryUnitSurvivesShowAndCommitUnchanged) {
    FormFixture f;
    f.form.document.replaceImage(UnitFileImage{demo::makeDemoUnitFile()});
    std::vector<std::string> codes;
    for (int s = 1; s <= 120; ++s) codes.push_back(threeDigitCode(s));
    f.form.list("Ustyle").setItems(codes);
    for (int i = 0; i < kUnitCount - 8; ++i) {
        const std::vector<std::uint8_t> before(f.record(i).begin(), f.record(i).end());
        // The buffer starts as zeros and is separate from the image, so a nonzero byte that
        // commitUnit left out would show up in the comparison.
        std::vector<std::uint8_t> after(kRecordSize);
        f.form.showUnit(i);
        f.form.commitUnit(after);
        ASSERT_EQ(after, before) << "unit " << i;
    }
}

TEST(DemoFolder, StartsAnEditorOnItsOwnDataFile) {
    TempFolder folder;
    demo::writeDemoFolder(folder / "demo");
    const auto settings = parseSettingsLine(readText(folder / "demo" / "KWCFG.DAT"));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->left, 271);
    EXPECT_EQ(settings->top, 125);
    EXPECT_TRUE(settings->showHints);
    EXPECT_FALSE(settings->suppressNewUnitWarning);
    // The full path of the demo file, in the form the system writes (short on Windows).
    EXPECT_TRUE(pathFromText(settings->path).is_absolute()) << settings->path;
    EXPECT_TRUE(std::filesystem::equivalent(pathFromText(settings->path),
                                            folder.path() / "demo" / "Unit.vz4"))
        << settings->path;
    EXPECT_EQ(readBytes(folder / "demo" / "Unit.vz4"), demo::makeDemoUnitFile());

    // FormCreate is given no path, so the demo folder has to be the current directory before the
    // form can find the settings there.
    std::filesystem::current_path(folder / "demo");
    FormFixture f;
    f.form.FormCreate();
    EXPECT_FALSE(f.form.quitAtStart);
    EXPECT_TRUE(f.platform.dialogs.empty());
    EXPECT_EQ(f.form.list("Uno").count(), kUnitCount);
}

}  // namespace
}  // namespace varn::test
