// A real editor killed after typing without confirming: the next start offers the typed values
// back, unconfirmed, and they are what a confirm then writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "demo/demo_data.h"
#include "document/recovery_journal.h"
#include "support/temp_folder.h"
#include "unitfile/record_layout.h"
#include "x11/editor_driver.h"

namespace varn::x11 {
namespace {

// Counted from the record's start, so recordOffset of the unit is added to reach the byte in the
// file.
constexpr std::size_t kHpOffset = 367;  // 耐久力 of a record, one byte

// For failure messages: each visible window's title in brackets, as in "[first][second]".
std::string shownTitles(Editor& editor) {
    std::string shown;
    for (Window w : visibleWindows(editor.process().pid())) {
        shown += '[';
        shown += windowName(w);
        shown += ']';
    }
    return shown;
}

// The first editor is killed with a value typed but not confirmed, and the second has to bring it
// back from the journal and write it. The data file is compared in between and at the end.
TEST(EditorRecovery, ValuesTypedButNotConfirmedComeBackAfterAKill) {
    VARN_REQUIRE_DISPLAY();
    test::TempFolder temp;
    const fs::path game = temp / "game";
    const fs::path run = temp / "run";
    demo::writeDemoFolder(game);
    fs::create_directory(run);
    fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
    const std::vector<std::uint8_t> data = test::readBytes(game / "Unit.vz4");
    const int before = data[recordOffset(0) + kHpOffset];
    // The typed value must differ from the stored one, or the test would prove nothing: 77, or 76
    // where 77 is already there. Both have two digits, as the key presses below expect.
    const int typed = before == 77 ? 76 : 77;

    {
        Editor killed(game, run, "killed");
        ASSERT_NE(killed.waitForMainWindow(kWriterTitle), 0u) << killed.errors();
        ASSERT_TRUE(killed.bringToFront());
        ASSERT_TRUE(killed.clickControl("Uhp"));
        // Selects the old number so that the first digit replaces it.
        ASSERT_TRUE(pressKeys("ctrl+a"));
        ASSERT_TRUE(pressKeys(std::to_string(typed / 10)));
        ASSERT_TRUE(pressKeys(std::to_string(typed % 10)));
        // Compared as plain text here, so the asterisks are not escaped as they are for
        // waitForMainWindow.
        const std::string unconfirmed = killed.titleWith(std::string(kWriterTitle) + " **");
        ASSERT_TRUE(waitUntil([&] { return killed.title() == unconfirmed; })) << killed.title();
        // The typing is on disk before the kill.
        const fs::path journal = game / "UNIT_VZ4.JNL";
        // The title can change before the journal is written, and a kill in between would lose the
        // value. With only the first digit recorded the form holds 7, which does not match, so
        // this waits for both.
        ASSERT_TRUE(waitUntil([&] {
            const auto read = readJournal(journal);
            if (!read) return false;
            const auto form = replayedUnconfirmed(read.value().entries);
            return form && form->unit == 0 && form->record[kHpOffset] == typed;
        })) << "no unconfirmed values in "
            << journal;
        // SIGKILL cannot be caught, so the editor gets no chance to save or tidy up on its way
        // out.
        killed.process().signal(SIGKILL);
        const auto status = killed.process().waitExit();
        ASSERT_TRUE(status && WIFSIGNALED(*status));
    }
    // Up to here the value is in the journal alone.
    EXPECT_EQ(test::readBytes(game / "Unit.vz4"), data);

    Editor next(game, run, "next");
    // 前回、書き込まれなかった変更があります。復元しますか？ → はい(&Y).
    ASSERT_NE(next.waitForOtherWindow(), 0u) << next.errors();
    ASSERT_TRUE(pressKeys("y"));
    // (The title is matched as a regular expression.)
    ASSERT_NE(next.waitForMainWindow(std::string(kWriterTitle) + " \\*\\*"), 0u)
        << shownTitles(next) << next.errors();

    // Closed through the window: the confirm question and the write question, both はい(&Y).
    ASSERT_TRUE(next.waitForMainWindowAlone());
    ASSERT_TRUE(next.bringToFront());
    ASSERT_TRUE(next.openFileMenuByMouse());
    // The recovery question has gone by now, so it cannot be mistaken for the menu.
    ASSERT_NE(next.waitForOtherWindow(), 0u) << "the File menu";
    ASSERT_TRUE(pressKeys("x"));
    for (int question = 0; question < 2; ++question) {
        const Window box = next.waitForOtherWindow("^確認$");
        ASSERT_NE(box, 0u) << "question " << question + 1;
        ASSERT_TRUE(raiseAndFocus(box));
        ASSERT_TRUE(pressKeys("y"));
        // Both questions have the same title, so the wait is for this very window to go. Otherwise
        // the second round could find the first box again and answer it twice.
        ASSERT_TRUE(waitUntil([&] {
            for (Window w : visibleWindows(next.process().pid(), "^確認$"))
                if (w == box) return false;
            return true;
        }));
    }
    const auto status = next.process().waitExit();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << next.errors();
    const std::vector<std::uint8_t> written = test::readBytes(game / "Unit.vz4");
    EXPECT_EQ(written[recordOffset(0) + kHpOffset], typed);
    // The whole file is compared, so a change to any byte other than the hit points fails too.
    std::vector<std::uint8_t> expected = data;
    expected[recordOffset(0) + kHpOffset] = static_cast<std::uint8_t>(typed);
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace varn::x11
