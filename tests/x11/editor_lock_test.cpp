// The locks between real editor processes: only one editor of a data file writes it, and only
// that writer saves the settings files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>

#include "app/table_settings.h"
#include "demo/demo_data.h"
#include "editor/table_actions.h"
#include "support/temp_folder.h"
#include "x11/editor_driver.h"

namespace varn::x11 {
namespace {

// The settings of a game folder name its file relative to it, as an editor writes them.
void nameFileRelative(const fs::path& settings) {
    const std::string line = test::readText(settings);
    std::size_t field = 0;
    for (int comma = 0; comma < 6; ++comma) field = line.find(',', field) + 1;
    test::writeText(settings, line.substr(0, field) + "Unit.vz4");
}

struct Folder {
    test::TempFolder temp;
    fs::path game = temp / "game";
    fs::path run = temp / "run";
    fs::path settings = game / "KWCFG.DAT";

    Folder() {
        demo::writeDemoFolder(game);
        nameFileRelative(settings);
        fs::create_directory(run);
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
    }
};

// The first two numbers of a settings line, the window's left and top.
std::pair<int, int> placeOf(const std::string& line) {
    int left = 0, top = 0;
    std::sscanf(line.c_str(), "%d,%d", &left, &top);
    return {left, top};
}

// The settings line with another window place.
std::string movedTo(const std::string& line, int left, int top) {
    const std::size_t rest = line.find(',', line.find(',') + 1);
    return std::to_string(left) + "," + std::to_string(top) + line.substr(rest);
}

bool exitedNormally(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

bool endedBy(const std::optional<int>& status, int sig) {
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig;
}

// Closes the editor with ファイル(&F) → 終了(&X), chosen with the mouse and the menu's letter so
// that nothing counts as an edit and no question comes up.
::testing::AssertionResult closeThroughWindow(Editor& editor) {
    if (!editor.bringToFront() || !editor.openFileMenuByMouse())
        return ::testing::AssertionFailure() << "could not click the File menu";
    if (editor.waitForOtherWindow() == 0)
        return ::testing::AssertionFailure() << "the File menu did not open";
    if (!pressKeys("x")) return ::testing::AssertionFailure() << "could not type X";
    const std::optional<int> status = editor.process().waitExit();
    if (!exitedNormally(status))
        return ::testing::AssertionFailure() << "the editor did not end normally (wait status "
                                             << status.value_or(-1) << "); stderr:\n"
                                             << editor.errors();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult placedAt(const Editor& editor, std::pair<int, int> place) {
    const std::optional<Geometry> g = windowGeometry(editor.mainWindow());
    if (!g) return ::testing::AssertionFailure() << "no geometry";
    if (g->x != place.first || g->y != place.second)
        return ::testing::AssertionFailure()
               << "window at " << g->x << "," << g->y << " instead of " << place.first << ","
               << place.second;
    return ::testing::AssertionSuccess();
}

// Each data file has its own lock: a second editor of the same file is read-only and says why in
// its window, and leaves the settings alone; an editor of another file started meanwhile writes,
// as does the next editor of the first file once its writer is gone.
TEST(EditorLock, OnlyASecondEditorOfTheSameFileIsReadOnlyAndLeavesTheSettingsAlone) {
    VARN_REQUIRE_DISPLAY();
    Folder f;
    const std::string delivered = test::readText(f.settings);

    Editor first(f.game, f.run, "first");
    ASSERT_NE(first.waitForMainWindow(kWriterTitle), 0u) << first.errors();

    Editor second(f.game, f.run, "second");
    // It says why, in a window, before its own comes up read-only.
    ASSERT_NE(second.waitForOtherWindow(), 0u) << second.errors();
    ASSERT_TRUE(pressKeys("Return"));
    ASSERT_NE(second.waitForMainWindow(kReadOnlyTitle), 0u) << second.errors();
    const auto [left, top] = placeOf(delivered);
    EXPECT_TRUE(placedAt(second, {left + 20, top + 20}));

    // Another game folder, started while both run: its own file, so a writer, standing aside.
    const fs::path otherGame = f.temp / "other";
    demo::writeDemoFolder(otherGame);
    nameFileRelative(otherGame / "KWCFG.DAT");
    const std::string otherDelivered = test::readText(otherGame / "KWCFG.DAT");
    Editor other(otherGame, f.run, "other");
    ASSERT_NE(other.waitForMainWindow(kWriterTitle), 0u) << other.errors();
    EXPECT_TRUE(placedAt(other, {placeOf(otherDelivered).first + 20,
                                 placeOf(otherDelivered).second + 20}));

    // The writer saves its window's place when it is closed through the window.
    ASSERT_TRUE(moveWindow(first.mainWindow(), 100, 80));
    ASSERT_TRUE(closeThroughWindow(first));
    const std::string saved = test::readText(f.settings);
    EXPECT_EQ(saved, movedTo(delivered, 100, 80));
    const fs::file_time_type savedAt = fs::last_write_time(f.settings);

    // The read-only editor never writes the settings, however it was moved.
    ASSERT_TRUE(moveWindow(second.mainWindow(), 300, 200));
    ASSERT_TRUE(closeThroughWindow(second));
    EXPECT_EQ(test::readText(f.settings), saved);
    EXPECT_EQ(fs::last_write_time(f.settings), savedAt);

    // The other editor writes its own settings; left where it stood aside, it keeps the place it
    // was given, so that the offset does not build up.
    ASSERT_TRUE(closeThroughWindow(other));
    EXPECT_EQ(test::readText(otherGame / "KWCFG.DAT"), otherDelivered);

    // The first file's writer is gone: the next editor of it writes.
    Editor fourth(f.game, f.run, "fourth");
    ASSERT_NE(fourth.waitForMainWindow(kWriterTitle), 0u) << fourth.errors();
}

TEST(EditorLock, AWriterKilledOrTerminatedLeavesTheNextStartAWriter) {
    VARN_REQUIRE_DISPLAY();
    Folder f;
    const std::vector<std::uint8_t> data = test::readBytes(f.game / "Unit.vz4");
    const std::string settings = test::readText(f.settings);

    Editor killed(f.game, f.run, "killed");
    ASSERT_NE(killed.waitForMainWindow(kWriterTitle), 0u) << killed.errors();
    killed.process().signal(SIGKILL);
    ASSERT_TRUE(endedBy(killed.process().waitExit(), SIGKILL));

    Editor terminated(f.game, f.run, "terminated");
    ASSERT_NE(terminated.waitForMainWindow(kWriterTitle), 0u) << terminated.errors();
    // SIGTERM (a logout) ends the editor like a close answered No: it asks nothing, writes no
    // data and exits normally.
    terminated.process().signal(SIGTERM);
    ASSERT_TRUE(exitedNormally(terminated.process().waitExit()));

    Editor next(f.game, f.run, "next");
    ASSERT_NE(next.waitForMainWindow(kWriterTitle), 0u) << next.errors();

    EXPECT_EQ(test::readBytes(f.game / "Unit.vz4"), data);
    EXPECT_EQ(test::readText(f.settings), settings);
}

// The single-instance lock depends on the runtime folder; the data file's own lock does not: two
// editors of one file started in different environments (a su shell has none) give one writer.
TEST(EditorLock, EditorsOfOneFileInDifferentEnvironmentsGiveOneWriter) {
    VARN_REQUIRE_DISPLAY();
    Folder f;
    const fs::path otherRun = f.temp / "other-run";
    fs::create_directory(otherRun);
    fs::permissions(otherRun, fs::perms::owner_all, fs::perm_options::replace);

    Editor first(f.game, f.run, "first");
    ASSERT_NE(first.waitForMainWindow(kWriterTitle), 0u) << first.errors();
    Editor second(f.game, otherRun, "second");
    // It says why, once, before its window comes up read-only.
    ASSERT_NE(second.waitForOtherWindow(), 0u) << second.errors();
    ASSERT_TRUE(pressKeys("Return"));
    ASSERT_NE(second.waitForMainWindow(kReadOnlyTitle), 0u) << second.errors();
}

// A link someone in the game folder's group put in place of the table's settings, naming a file
// of the user's own: a writer that starts and ends without opening the table writes nothing there.
TEST(EditorLock, AWriterThatNeverOpensTheTableWritesNothingThroughALinkInItsSettingsPlace) {
    VARN_REQUIRE_DISPLAY();
    Folder f;
    const fs::path own = f.temp / "notes.txt";
    test::writeText(own, "a file of the user's own\n");
    fs::create_symlink(own, f.game / kTableSettingsName);
    Editor editor(f.game, f.run, "linked");
    ASSERT_NE(editor.waitForMainWindow(kWriterTitle), 0u) << editor.errors();
    ASSERT_TRUE(closeThroughWindow(editor));
    EXPECT_EQ(test::readText(own), "a file of the user's own\n");
    EXPECT_TRUE(fs::is_symlink(f.game / kTableSettingsName));
}

// The unit table's settings file beside KWCFG.DAT: a writer that never opens the table leaves it
// as it read it; Ctrl+L opens the table where it was left, and the writer then keeps it open.
TEST(EditorLock, AWriterKeepsTheTableSettingsItNeverUsedAndCtrlLOpensTheTableWhereItWasLeft) {
    VARN_REQUIRE_DISPLAY();
    Folder f;
    const fs::path tableFile = f.game / kTableSettingsName;
    TableSettings left;
    left.place = std::array<int, 4>{40, 30, 700, 420};
    left.order = {"price"};
    test::writeText(tableFile, formatTableSettings(left));
    {
        Editor editor(f.game, f.run, "closed");
        ASSERT_NE(editor.waitForMainWindow(kWriterTitle), 0u) << editor.errors();
        EXPECT_FALSE(editor.otherWindowShown(std::string(kTableTitle)));
        ASSERT_TRUE(closeThroughWindow(editor));
    }
    EXPECT_EQ(test::readText(tableFile), formatTableSettings(left));

    Editor editor(f.game, f.run, "opened");
    ASSERT_NE(editor.waitForMainWindow(kWriterTitle), 0u) << editor.errors();
    ASSERT_TRUE(editor.bringToFront());
    ASSERT_TRUE(pressKeys("ctrl+l"));
    const Window table = editor.waitForOtherWindow(std::string(kTableTitle));
    ASSERT_NE(table, 0u) << editor.errors();
    const std::optional<Geometry> g = windowGeometry(table);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->x, 40);
    EXPECT_EQ(g->y, 30);
    ASSERT_TRUE(closeThroughWindow(editor));
    EXPECT_TRUE(readTableSettings(tableFile).open);
}

}  // namespace
}  // namespace varn::x11
