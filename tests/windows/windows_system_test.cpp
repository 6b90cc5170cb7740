// What only Windows has: the short form of a path in the settings, the read-only attribute,
// device names, and the named mutex of the single instance, released when its process dies.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/instance_lock.h"
#include "app/settings_file.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

// A path with blanks and Japanese goes into the line in its short form, which holds no blank, and
// comes back as the same file.
TEST(WindowsShortPath, APathWithBlanksAndJapaneseComesBackFromTheLine) {
    TempFolder folder;
    const fs::path game =
        folder.path() / pathFromText("リアルタイム ヴェルダリス") / pathFromText("ユニット データ");
    fs::create_directories(game);
    const fs::path file = game / pathFromText("Unit 2.vz4");
    writeBytes(file, {1, 2, 3});

    // The path is the last of seven fields and the two flags are written as 1 and 0, so this line
    // reads "1,2,3,4,1,0," followed by the short path.
    const std::string line =
        formatSettingsLine(SettingsRecord{1, 2, 3, 4, true, false, textOfPath(file)});
    const std::string field = line.substr(line.rfind(',') + 1);
    // Checked first, because an empty field would also hold no blank and would pass the next check
    // for nothing.
    ASSERT_FALSE(field.empty()) << line;
    EXPECT_EQ(field.find(' '), std::string::npos) << line;
    const auto back = parseSettingsLine(line);
    ASSERT_TRUE(back.has_value()) << line;
    EXPECT_EQ(back->path, field);
    // The short and the long spelling differ as text, so the comparison asks the file system
    // whether both lead to the same file.
    EXPECT_TRUE(fs::equivalent(expandSettingsPath(back->path, folder.path()), file)) << line;
}

TEST(WindowsShortPath, AFileThatDoesNotExistHasNoShortFormAndAnEmptyField) {
    TempFolder folder;
    // The file is never created, so there is nothing to take a short form from. The line still
    // ends with its comma, which keeps the number of fields the same.
    const std::string line = formatSettingsLine(
        SettingsRecord{1, 2, 3, 4, false, false, textOfPath(folder / "none.vz4")});
    EXPECT_EQ(line, "1,2,3,4,0,0,");
}

// Changes the read-only bit alone and keeps the others: a file with only the archive bit goes from
// 0x20 to 0x21 when on, and back to 0x20 when off.
bool setReadOnly(const fs::path& path, bool on) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return ::SetFileAttributesW(path.c_str(),
                                on ? a | FILE_ATTRIBUTE_READONLY : a & ~FILE_ATTRIBUTE_READONLY);
}

TEST(WindowsAttributes, AReadOnlyFileIsRefusedAndKept) {
    TempFolder folder;
    const fs::path file = folder / "Unit.vz4";
    writeBytes(file, {1, 2, 3});
    ASSERT_TRUE(setReadOnly(file, true));
    const std::vector<std::uint8_t> next = {4, 5, 6};
    const Status s = writeFileSafely(file, next, Replace::MustExist);
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and Windows
    // refuses to delete a file that still has this attribute.
    setReadOnly(file, false);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message,
              "ファイル「" + textOfPath(file) + "」は読み取り専用のため、書き換えられません。");
    EXPECT_EQ(readBytes(file), (std::vector<std::uint8_t>{1, 2, 3}));
    // One entry means the file itself; a temporary left behind by the refused write would make it
    // two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(WindowsAttributes, AReplacedFileKeepsItsAttributes) {
    TempFolder folder;
    const fs::path file = folder / "Unit.vz4";
    writeBytes(file, {1, 2, 3});
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const std::vector<std::uint8_t> next = {4, 5, 6, 7};
    ASSERT_TRUE(writeFileSafely(file, next, Replace::MustExist).ok());
    EXPECT_EQ(readBytes(file), next);
    // Hidden is the telling bit: a newly created file does not have it, so it must have been
    // carried over from the file that was replaced.
    EXPECT_TRUE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(WindowsAttributes, ABackupIsMadeOnlyWhereNoneIsAndNeverReplaced) {
    TempFolder folder;
    writeBytes(folder / "Unit.vz4", {1, 2, 3});
    ASSERT_TRUE(copyIfAbsent(folder / "Unit.vz4", folder / "UNIT_VZ4.BAK").ok());
    EXPECT_EQ(readBytes(folder / "UNIT_VZ4.BAK"), (std::vector<std::uint8_t>{1, 2, 3}));
    // The source now differs from the backup, so a second copy that replaced it would show as {9}.
    // The call must still report success when the backup is already there.
    writeBytes(folder / "Unit.vz4", {9});
    ASSERT_TRUE(copyIfAbsent(folder / "Unit.vz4", folder / "UNIT_VZ4.BAK").ok());
    EXPECT_EQ(readBytes(folder / "UNIT_VZ4.BAK"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// A write that fails midway, as on a full disk, leaves the file as it was and nothing beside it.
TEST(WindowsAttributes, AFailedWriteLeavesTheFileWholeAndNoTemporary) {
    TempFolder folder;
    const fs::path file = folder / "Unit.vz4";
    // Old and new content have the same length but different bytes, 7 and 9, so a partly
    // overwritten file shows up in the comparison although its size is unchanged.
    const std::vector<std::uint8_t> old(200'000, 7);
    writeBytes(file, old);
    // Answers true while the count is below 100,000 and false from there on, which is half of the
    // 200,000 bytes to write.
    g_writeFaultHook = [](std::size_t written) { return written < 100'000; };
    const std::vector<std::uint8_t> next(200'000, 9);
    const Status s = writeFileSafely(file, next, Replace::MustExist);
    // The hook is global, so it is taken out before any ASSERT can leave the test; otherwise later
    // writes in this process would meet it too.
    g_writeFaultHook = nullptr;
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message,
              "ファイル「" + textOfPath(file) + "」を書き込む空き容量がディスクにありません。");
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// One device: the label for the test's name and the path text handed to the file functions.
// PrintTo is a friend so that gtest finds it through the argument's type.
struct DeviceCase {
    const char* name;
    const char* path;
    friend void PrintTo(const DeviceCase& c, std::ostream* os) { printCaseName(c, os); }
};

class WindowsDevice : public ::testing::TestWithParam<DeviceCase> {};

// Never opened for reading (a console or a port could wait for ever), never written over.
TEST_P(WindowsDevice, IsRefusedAsNotARegularFile) {
    TempFolder folder;
    const fs::path device = pathFromText(GetParam().path);
    const auto read = readWholeFile(device, 0, 1 << 20);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, ErrorCode::NotRegularFile);
    EXPECT_EQ(read.error().message,
              "ファイル「" + std::string(GetParam().path) + "」は通常のファイルではありません。");
    const std::vector<std::uint8_t> bytes = {1};
    // CreateOrReplace accepts a missing target as well as an existing one, so the refusal can only
    // come from what the path names.
    const Status write = writeFileSafely(device, bytes, Replace::CreateOrReplace);
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error().code, ErrorCode::NotRegularFile);
}

// Besides bare names, the cases cover a lower-case name with a folder and an extension, and the
// device namespace, which is \\.\NUL once the escapes are read.
INSTANTIATE_TEST_SUITE_P(Names, WindowsDevice,
                         ::testing::Values(DeviceCase{"Console", "CON"}, DeviceCase{"Null", "NUL"},
                                           DeviceCase{"NullInAFolder", "sub\\nul.txt"},
                                           DeviceCase{"Port", "COM1"},
                                           DeviceCase{"DevicePath", "\\\\.\\NUL"}),
                         CaseName{});

constexpr const char* kHolderName = "VARN_TEST_HOLD_INSTANCE";

// Run only as a child of the test below (the variable names the mutex): takes the lock, says so on
// standard output and waits to be killed.
TEST(WindowsInstanceLock, DISABLED_HolderChild) {
    // Without the variable there is no parent waiting, so a plain run that includes disabled tests
    // skips this one instead of sleeping for a minute.
    const char* name = std::getenv(kHolderName);
    if (!name) GTEST_SKIP();
    const InstanceLock lock = InstanceLock::acquire(name);
    std::fputs(lock.readOnly() ? "R\n" : "W\n", stdout);
    // Output to a pipe is buffered in full, so without the flush the parent would wait in role()
    // until the sleep is over. The lock object lives through the sleep and so keeps its hold.
    std::fflush(stdout);
    ::Sleep(60'000);
}

// This test program again, running the holder; its standard output is read through a pipe.
struct Holder {
    // A null hProcess stands for "no child"; kill() relies on it.
    PROCESS_INFORMATION process{};
    HANDLE output = INVALID_HANDLE_VALUE;

    // The child gets a copy of this process's environment, so the variable is set before the child
    // is created and removed afterwards.
    explicit Holder(const std::string& name) {
        ::SetEnvironmentVariableA(kHolderName, name.c_str());
        // Makes both pipe ends inheritable. The child needs only the write end, so inheritance is
        // then switched off for the read end.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE write = INVALID_HANDLE_VALUE;
        if (!::CreatePipe(&output, &write, &inherit, 0)) return;
        ::SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        // The quotes keep a program path with blanks together as one argument. The string is not
        // const because CreateProcessW may write into its command line buffer.
        std::wstring command = L"\"";
        command += self;
        command +=
            L"\" --gtest_filter=WindowsInstanceLock.DISABLED_HolderChild "
            L"--gtest_also_run_disabled_tests";
        STARTUPINFOW start{};
        start.cb = sizeof start;
        // With this flag all three standard handles are taken from the structure, so error and
        // input are passed on as well. The parent closes its own copy of the write end after the
        // start; while that stayed open, reading would never reach the end of the pipe.
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdOutput = write;
        start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &start, &process);
        ::CloseHandle(write);
        ::SetEnvironmentVariableA(kHolderName, nullptr);
    }
    ~Holder() {
        kill();
        if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    }
    // The child's role ('W' or 'R') from its output, after gtest's own lines; '?' for none.
    char role() {
        // Reads byte by byte and blocks until the child has spoken. For "W\r\n" the '\r' is
        // dropped, the text ends in "W\n", and the character before the line feed, 'W', is
        // returned.
        std::string text;
        char c = 0;
        DWORD got = 0;
        while (::ReadFile(output, &c, 1, &got, nullptr) && got == 1) {
            if (c == '\r') continue;  // the child's standard output is in text mode
            text += c;
            if (text.ends_with("W\n") || text.ends_with("R\n")) return text[text.size() - 2];
        }
        return '?';
    }
    // Termination is only requested by the first call, so the wait of up to 10 seconds lets the
    // process really end before the caller tries the lock again.
    void kill() {
        if (!process.hProcess) return;
        ::TerminateProcess(process.hProcess, 9);
        ::WaitForSingleObject(process.hProcess, 10'000);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
        // Zeroed so that a second call, such as the one from the destructor after an explicit
        // kill(), does nothing.
        process = {};
    }
};

// The process id keeps two test programs running at the same time from competing for one mutex.
std::string uniqueName() {
    return "Verdaris_Unit_Editor_test_" + std::to_string(::GetCurrentProcessId());
}

TEST(WindowsInstanceLock, ASecondInstanceIsReadOnlyUntilTheFirstEndsHoweverItEnds) {
    const std::string name = uniqueName();
    {
        // Both locks end with this block, which frees the name; otherwise the first child below
        // would report 'R'.
        const InstanceLock first = InstanceLock::acquire(name);
        EXPECT_FALSE(first.readOnly());
        const InstanceLock second = InstanceLock::acquire(name);
        EXPECT_TRUE(second.readOnly());
    }
    Holder writer(name);
    // role() returns only after the child has tried for the lock, so the next check cannot run
    // ahead of it.
    ASSERT_EQ(writer.role(), 'W');
    EXPECT_TRUE(InstanceLock::acquire(name).readOnly());
    Holder reader(name);
    EXPECT_EQ(reader.role(), 'R');
    writer.kill();  // killed: the system drops its hold on the mutex
    reader.kill();
    EXPECT_FALSE(InstanceLock::acquire(name).readOnly());
}

}  // namespace
}  // namespace varn::test
