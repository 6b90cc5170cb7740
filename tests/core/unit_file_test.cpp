#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>
#include <csignal>

#include <functional>
#include <optional>

#include "app/file_lock.h"
#include "demo/demo_data.h"
#include "document/unit_document.h"
#include "editor/main_form.h"
#include "support/named_cases.h"
#include "support/random_bytes.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "unitfile/file_access.h"
#include "unitfile/sjis_codec.h"
#include "unitfile/unit_file_io.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

// Slots count from 1 and are 16 bytes long, so slot 9 starts at 128. Nothing is padded or cut:
// fewer bytes leave the rest of the slot as it was, and more than 16 would run into the next one.
void setSlot(std::vector<std::uint8_t>& file, int k, std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + 16 * (k - 1));
}

// Returns all 16 bytes, NULs included, so an expected value must be built with its length or with
// enough characters; a plain literal would end at its first NUL.
std::string slot(const std::vector<std::uint8_t>& file, int k) {
    return std::string(file.begin() + 16 * (k - 1), file.begin() + 16 * k);
}

// What a write left in a folder; the lock file that gives an editor the right to write a data
// file lives beside it for good and is not counted.
std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path() != FileLock::lockFileFor(folder / "Unit.vz4"))
            names.push_back(e.path().filename());
    // A directory iterator gives its entries in no fixed order, so they are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// A writer over the file "Unit.vz4" of a fresh working folder.
struct OnDisk {
    // The order of these members matters. The folder comes first because path is taken from the
    // working folder it sets up, and the platform and the document precede the form, which is
    // built on them and is destroyed before them.
    TempFolder folder;
    ScriptedPlatform platform;
    UnitDocument document;
    TVarn_Main form{document, platform, false};
    fs::path path = fs::current_path() / "Unit.vz4";

    bool load(const std::vector<std::uint8_t>& bytes) {
        writeBytes(path, bytes);
        form.document.unitFilePath = path;
        return form.loadUnitFile();
    }
    std::vector<std::string> errors() const {
        return platform.texts(ScriptedPlatform::Shown::Error);
    }
};

// The header rule of a write after a load: each name is cut to 15 bytes and gets its NUL;
// slots 1 … 8 are zero after it, slots 9 … 12 keep what followed.
std::vector<std::uint8_t> expectedAfterWrite(const std::vector<std::uint8_t>& original) {
    std::vector<std::uint8_t> e = original;
    for (int k = 1; k <= kNationCount; ++k) {
        const std::string s = slot(original, k);
        // Without a NUL, find gives npos and substr the whole slot, so "ABCDEFGHIJKLMNOP" is cut
        // to its first 15 bytes and the NUL makes 16 again. The stored text therefore never leaves
        // its slot.
        const std::string name(firstBytes(s.substr(0, s.find('\0')), 15));
        std::string stored = name + '\0';
        // Padding with zeros wipes the tail in the first eight slots. Later slots copy only the
        // name and its NUL: "abc" overwrites 4 bytes in slot 10 and the 12 after them stay.
        if (k <= 8) stored.resize(16, '\0');
        std::copy(stored.begin(), stored.end(), e.begin() + 16 * (k - 1));
    }
    return e;
}

TEST(UnitFileWrite, GivesBackTheFileByteForByteExceptTheNationSlotRules) {
    OnDisk d;
    // The 37 bytes beyond a complete file belong to no record and must still come back from the
    // write.
    auto original = randomBytes(kCompleteFileSize + 37, 1);
    setSlot(original, 1, "ABCDEFGHIJKLMNOP");                     // no NUL: a 16-byte name
    // The length is passed because a NUL stands inside the text; built from the literal alone, the
    // string would be just "AB".
    setSlot(original, 2, std::string("AB\0XYZXYZXYZXYZ", 16));    // tail after the NUL
    setSlot(original, 9, "QRSTUVWXYZabcdef");                     // no NUL in a kept slot
    setSlot(original, 10, std::string("abc\0tail-kept!!!", 16));  // tail after the NUL
    setSlot(original, 12, std::string(16, '\0'));
    ASSERT_TRUE(d.load(original));
    ASSERT_TRUE(d.form.writeUnitFile());

    const auto written = readBytes(d.path);
    ASSERT_EQ(written.size(), original.size());
    EXPECT_EQ(slot(written, 1), std::string("ABCDEFGHIJKLMNO\0", 16));
    EXPECT_EQ(slot(written, 2), std::string("AB\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(slot(written, 9), std::string("QRSTUVWXYZabcde\0", 16));
    EXPECT_EQ(slot(written, 10), std::string("abc\0tail-kept!!!", 16));
    EXPECT_EQ(slot(written, 12), std::string(16, '\0'));
    // The twelve slots take 12 * 16 = 192 bytes, and everything after them must be untouched.
    EXPECT_TRUE(std::equal(written.begin() + 192, written.end(), original.begin() + 192));
    // Also checks the helper against the slots spelled out above, since the test with random
    // headers relies on it alone.
    EXPECT_EQ(written, expectedAfterWrite(original));
    EXPECT_TRUE(d.errors().empty());
}

TEST(UnitFileWrite, RandomHeadersFollowTheSlotRules) {
    // The seed varies the bytes, the length of the tail and the places of the NULs. With seed 10,
    // slot 1 gets one at its byte 10 because 11 % 3 is 2, while slot 2 keeps its random bytes
    // because 12 % 3 is 0.
    for (unsigned seed = 10; seed < 22; ++seed) {
        OnDisk d;
        auto original = randomBytes(kCompleteFileSize + seed, seed);
        // Some slots with a NUL at a random place, some without.
        for (int k = 1; k <= kNationCount; ++k)
            if ((seed + static_cast<unsigned>(k)) % 3 != 0)
                original[static_cast<std::size_t>(16 * (k - 1) + (seed * k) % 16)] = 0;
        ASSERT_TRUE(d.load(original));
        ASSERT_TRUE(d.form.writeUnitFile());
        EXPECT_EQ(readBytes(d.path), expectedAfterWrite(original)) << "seed " << seed;
    }
}

TEST(UnitFileWrite, KeepsThePermissionsAndLeavesNoOtherFile) {
    OnDisk d;
    ASSERT_TRUE(d.load(demo::makeDemoUnitFile()));
    ::chmod(d.path.c_str(), 0640);
    ASSERT_TRUE(d.form.writeUnitFile());
    struct stat st {};
    ASSERT_EQ(::stat(d.path.c_str(), &st), 0);
    // st_mode also carries the file type, so the mask keeps only the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folderNames(d.folder.path()), std::vector<std::string>{"Unit.vz4"});
}

TEST(UnitFileWrite, AFileThatVanishedIsNotRecreatedAndTheFailureIsReported) {
    OnDisk d;
    ASSERT_TRUE(d.load(demo::makeDemoUnitFile()));
    // Removed after the load, so the editor still holds a full image and could create the file
    // anew; the write must fail instead.
    fs::remove(d.path);
    EXPECT_FALSE(d.form.writeUnitFile());
    EXPECT_FALSE(somethingExists(d.path));
    ASSERT_EQ(d.errors().size(), 1u);
    EXPECT_NE(d.errors()[0].find(d.path.string()), std::string::npos);
    EXPECT_TRUE(folderNames(d.folder.path()).empty());
}

TEST(UnitFileWrite, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    OnDisk d;
    const auto original = demo::makeDemoUnitFile();
    ASSERT_TRUE(d.load(original));
    // Makes the image differ from the disk. Otherwise the old bytes would be found there even if
    // the write had gone through.
    d.document.imageForSetup().record(5)[0] = 'Z';
    g_writeFaultHook = [](std::size_t done) { return done == 0; };
    const bool written = d.form.writeUnitFile();
    // The hook is global, so it is cleared straight after the call; left in place, it would act on
    // the writes of later tests too.
    g_writeFaultHook = nullptr;
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(d.path), original);
    EXPECT_EQ(folderNames(d.folder.path()), std::vector<std::string>{"Unit.vz4"});
    EXPECT_EQ(d.errors().size(), 1u);
}

struct RefusedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    // GoogleTest finds this function by the type of its argument and then shows a case by its
    // name.
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { printCaseName(c, os); }
};

class RefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, IsReportedByNameAndChangesNothing) {
    OnDisk d;
    GetParam().make(d.path);
    const auto before = folderNames(d.folder.path());
    // file_size throws for a missing path, and a folder has no size worth comparing, so those
    // cases carry no value and skip the last check.
    const auto size = somethingExists(d.path) && fs::is_regular_file(d.path)
                          ? std::optional(fs::file_size(d.path))
                          : std::nullopt;
    // The path is set by hand because OnDisk::load would first write a file over whatever the case
    // has put there.
    d.form.document.unitFilePath = d.path;
    EXPECT_FALSE(d.form.loadUnitFile());
    EXPECT_FALSE(d.form.document.loaded());
    EXPECT_EQ(d.form.list("Uno").count(), 0);
    ASSERT_EQ(d.errors().size(), 1u);
    EXPECT_NE(d.errors()[0].find(d.path.string()), std::string::npos) << d.errors()[0];
    EXPECT_EQ(folderNames(d.folder.path()), before);
    if (size) {
        EXPECT_EQ(fs::file_size(d.path), *size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnitFiles, RefusedFile,
    ::testing::Values(RefusedCase{"missing", [](const fs::path&) {}},
                      RefusedCase{"folder", [](const fs::path& p) { fs::create_directory(p); }},
                      RefusedCase{"oneByteShort",
                                  [](const fs::path& p) {
                                      writeBytes(
                                          p, std::vector<std::uint8_t>(kCompleteFileSize - 1, 1));
                                  }},
                      RefusedCase{"headerOnly",
                                  [](const fs::path& p) {
                                      writeBytes(p, std::vector<std::uint8_t>(256, 1));
                                  }},
                      RefusedCase{"above64MiB",
                                  [](const fs::path& p) {
                                      writeBytes(p, {});
                                      // Stretches the empty file to 64 * 1048576 + 1 = 67108865
                                      // bytes, one above the limit, without writing them. The
                                      // ASSERT is allowed in the lambda because it returns
                                      // nothing, but it ends only the lambda.
                                      ASSERT_EQ(::truncate(p.c_str(), (off_t{64} << 20) + 1), 0);
                                  }}),
    CaseName{});

TEST(UnitFileLoad, AcceptsTheSmallestAndTheLargestFile) {
    // Both limits are themselves accepted; the refused cases above lie one byte outside each of
    // them.
    for (const std::size_t size : {kCompleteFileSize, kMaxUnitFileSize}) {
        OnDisk d;
        writeBytes(d.path, {});
        ASSERT_EQ(::truncate(d.path.c_str(), static_cast<off_t>(size)), 0);
        d.form.document.unitFilePath = d.path;
        EXPECT_TRUE(d.form.loadUnitFile()) << size;
        ASSERT_TRUE(d.form.document.loaded());
        EXPECT_EQ(d.form.document.image().size(), size);
    }
}

TEST(UnitFileLoad, ARefusedFileAtStartUpStopsBeforeTheListAndTheReset) {
    TempFolder folder;
    ScriptedPlatform platform;
    UnitDocument formDocument;
    // Built read-only so that a Reset would leave a trace in the title. A writer's title would
    // look the same with or without one.
    TVarn_Main form(formDocument, platform, true);
    writeText(folder / "KWCFG.DAT", "10,20,480,640,0,1,Unit.vz4");
    writeBytes(folder / "Unit.vz4", std::vector<std::uint8_t>(kCompleteFileSize - 1, 7));
    form.FormCreate();
    EXPECT_FALSE(form.quitAtStart);
    EXPECT_EQ(platform.texts(ScriptedPlatform::Shown::Error).size(), 1u);
    EXPECT_FALSE(form.document.loaded());
    EXPECT_EQ(form.list("Uno").count(), 0);
    EXPECT_EQ(form.window().caption, kAppTitle);  // a Reset would show the read-only title
}

TEST(Backup, IsMadeOnceFromTheNamedFileAndNeverReplaced) {
    TempFolder folder;
    const auto first = demo::makeDemoUnitFile(1);
    writeBytes(folder / "Unit.vz4", first);
    writeText(folder / "KWCFG.DAT", "10,20,480,640,0,1,Unit.vz4");
    {
        // The block ends the first editor, and with it its lock, before the second start, which is
        // then a writer as well.
        ScriptedPlatform platform;
        UnitDocument formDocument;
        TVarn_Main form(formDocument, platform, false);
        form.FormCreate();
        EXPECT_EQ(readBytes(folder / "UNIT_VZ4.BAK"), first);
    }
    // The data file changes (as after a write, or another file of that name): the backup stays.
    writeBytes(folder / "Unit.vz4", demo::makeDemoUnitFile(2));
    {
        ScriptedPlatform platform;
        UnitDocument formDocument;
        TVarn_Main form(formDocument, platform, false);
        form.FormCreate();
        // Shows that the second start got as far as loading the new file; without that, an
        // unchanged backup would prove little.
        EXPECT_TRUE(form.document.loaded());
    }
    EXPECT_EQ(readBytes(folder / "UNIT_VZ4.BAK"), first);
}

TEST(Backup, SomethingElseOfThatNameIsLeftAloneAndNothingIsReported) {
    TempFolder folder;
    writeBytes(folder / "Unit.vz4", demo::makeDemoUnitFile());
    writeText(folder / "KWCFG.DAT", "10,20,480,640,0,1,Unit.vz4");
    fs::create_directory(folder / "UNIT_VZ4.BAK");
    ScriptedPlatform platform;
    UnitDocument formDocument;
    TVarn_Main form(formDocument, platform, false);
    form.FormCreate();
    EXPECT_TRUE(fs::is_directory(folder / "UNIT_VZ4.BAK"));
    // Copying a file to a path that is a folder can put the copy inside it, so the folder must
    // also be empty.
    EXPECT_TRUE(fs::is_empty(folder / "UNIT_VZ4.BAK"));
    EXPECT_TRUE(form.document.loaded());
    EXPECT_TRUE(platform.texts(ScriptedPlatform::Shown::Error).empty());
}

}  // namespace
}  // namespace varn::test
