// A unit carried through the system clipboard from a read-only editor (a second editor of the
// writer's file, with settings of its own) into the writer, both real processes on the test
// display, and written to disk by the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>

#include "demo/demo_data.h"
#include "support/temp_folder.h"
#include "unitfile/record_layout.h"
#include "unitfile/sjis_codec.h"
#include "x11/editor_driver.h"

namespace varn::x11 {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSourceUnit = 3;  // copied in the read-only editor
constexpr int kTargetUnit = 2;  // pasted in the writer
constexpr int kDonorUnit = 17;  // the demo unit the source is made from
constexpr std::size_t kNameSize = 41;

Bytes recordOf(const Bytes& file, int unit) {
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(recordOffset(unit));
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(kRecordSize));
}

// The clipboard text of a record and the trailing byte, written out independently of the
// editor: the marker and two upper-case hexadecimal digits per byte.
std::string unitText(const Bytes& record, std::uint8_t trailing) {
    std::string text = "KW_VARN_DAT";
    char pair[3];
    for (std::uint8_t b : record) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    std::snprintf(pair, sizeof pair, "%02X", trailing);
    return text + pair;
}

fs::path lockFolder(const test::TempFolder& temp) {
    const fs::path run = temp / "run";
    fs::create_directory(run);
    fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
    return run;
}

TEST(EditorClipboard, AUnitCopiedInAReadOnlyEditorIsPastedAndWrittenByTheWriter) {
    VARN_REQUIRE_DISPLAY();
    test::TempFolder temp;
    const fs::path run = lockFolder(temp);
    const fs::path writerFolder = temp / "A";
    const fs::path readerFolder = temp / "B";
    demo::writeDemoFolder(writerFolder);
    demo::writeDemoFolder(readerFolder);

    // The reader's settings name the writer's file.
    std::string readerSettings = test::readText(readerFolder / "KWCFG.DAT");
    std::size_t field = 0;
    for (int comma = 0; comma < 6; ++comma) field = readerSettings.find(',', field) + 1;
    test::writeText(readerFolder / "KWCFG.DAT",
                    readerSettings.substr(0, field) + (writerFolder / "Unit.vz4").string());
    const Bytes readerFile = test::readBytes(readerFolder / "Unit.vz4");

    // The source: another demo unit under a name of its own, at a slot of the file.
    Bytes writerFile = test::readBytes(writerFolder / "Unit.vz4");
    Bytes source = recordOf(writerFile, kDonorUnit);
    const std::optional<std::string> name = encodeSjis("転送テスト機");
    ASSERT_TRUE(name && name->size() < kNameSize);
    std::fill_n(source.begin(), kNameSize, 0);
    std::copy(name->begin(), name->end(), source.begin());
    std::copy(source.begin(), source.end(),
              writerFile.begin() + static_cast<std::ptrdiff_t>(recordOffset(kSourceUnit)));
    test::writeBytes(writerFolder / "Unit.vz4", writerFile);
    const Bytes writerBefore = test::readBytes(writerFolder / "Unit.vz4");
    ASSERT_NE(recordOf(writerBefore, kTargetUnit), source);

    Editor writer(writerFolder, run, "writer");
    ASSERT_NE(writer.waitForMainWindow(kWriterTitle), 0u) << writer.errors();
    Editor reader(readerFolder, run, "reader");
    // It says why it is read-only, once, before its window comes up.
    ASSERT_NE(reader.waitForOtherWindow(), 0u) << reader.errors();
    ASSERT_TRUE(pressKeys("Return"));
    ASSERT_NE(reader.waitForMainWindow(kReadOnlyTitle, writerFolder / "Unit.vz4"), 0u)
        << reader.errors();

    // The read-only editor: to the source unit, then 編集(&E) → コピー(&C).
    ASSERT_TRUE(reader.bringToFront());
    for (int i = 0; i < kSourceUnit; ++i) ASSERT_TRUE(reader.clickNextUnit());
    ASSERT_TRUE(reader.openMenuByKey('e'));
    ASSERT_NE(reader.waitForOtherWindow(), 0u) << "the Edit menu of the read-only editor";
    ASSERT_TRUE(pressKeys("c"));
    ASSERT_TRUE(reader.waitForMainWindowAlone());
    const std::string expected = unitText(source, 0x00);
    std::optional<std::string> clipboard;
    ASSERT_TRUE(waitUntil([&] {
        clipboard = systemClipboardText();
        return clipboard == expected;
    })) << "clipboard: "
        << clipboard.value_or("(no text)") << "\nexpected:  " << expected;

    // The writer: to the target unit, then 編集(&E) → 張り付け(&P); the pasted unit is confirmed
    // but not written.
    ASSERT_TRUE(writer.bringToFront());
    for (int i = 0; i < kTargetUnit; ++i) ASSERT_TRUE(writer.clickNextUnit());
    ASSERT_TRUE(writer.openMenuByKey('e'));
    ASSERT_NE(writer.waitForOtherWindow(), 0u) << "the Edit menu of the writer";
    ASSERT_TRUE(pressKeys("p"));
    const std::string unwritten = writer.titleWith(std::string(kWriterTitle) + " *");
    ASSERT_TRUE(waitUntil([&] { return writer.title() == unwritten; })) << writer.title();

    // ファイル(&F) → ユニットデータ書き込み(&W) by mouse, so that no key counts as an edit: the one
    // question is then "ユニットデータを、ディスクに書きこみますか？", answered はい(&Y).
    ASSERT_TRUE(writer.openFileMenuByMouse());
    ASSERT_NE(writer.waitForOtherWindow(), 0u) << "the File menu of the writer";
    ASSERT_TRUE(pressKeys("w"));
    const Window question = writer.waitForOtherWindow("^確認$");
    ASSERT_NE(question, 0u) << "no question before writing";
    ASSERT_TRUE(raiseAndFocus(question));
    ASSERT_TRUE(pressKeys("y"));
    auto anotherBox = [&] {
        for (Window w : visibleWindows(writer.process().pid()))
            if (w != writer.mainWindow() && w != question) return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] {
        return writer.title() == writer.titleWith(kWriterTitle) || anotherBox();
    })) << writer.title();
    ASSERT_FALSE(anotherBox()) << "a second question or a message after the write question";

    // The target record is the source byte for byte (a demo unit survives show and commit
    // unchanged); nothing else of the file changed, and the reader's file was not touched.
    const Bytes writerAfter = test::readBytes(writerFolder / "Unit.vz4");
    ASSERT_EQ(writerAfter.size(), writerBefore.size());
    EXPECT_TRUE(
        std::equal(writerAfter.begin(), writerAfter.begin() + kHeaderSize, writerBefore.begin()))
        << "the header changed";
    for (int unit = 0; unit < kUnitCount; ++unit)
        EXPECT_EQ(recordOf(writerAfter, unit),
                  unit == kTargetUnit ? source : recordOf(writerBefore, unit))
            << "unit " << unit;
    EXPECT_TRUE(std::equal(writerAfter.begin() + static_cast<std::ptrdiff_t>(kCompleteFileSize),
                           writerAfter.end(),
                           writerBefore.begin() + static_cast<std::ptrdiff_t>(kCompleteFileSize)))
        << "the bytes after the last record changed";
    EXPECT_EQ(test::readBytes(readerFolder / "Unit.vz4"), readerFile);

    EXPECT_TRUE(writer.process().running());
    EXPECT_TRUE(reader.process().running());
}

}  // namespace
}  // namespace varn::x11
