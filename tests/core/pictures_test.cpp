/*
 * Drives the unit window against a scripted platform to pin down how battle pictures are
 * catalogued, previewed, stepped through and enlarged, and where the About box lands. Most window
 * tests follow one path: put bitmaps in the UNIT folder, build the catalogue, store a style number
 * in a unit record, show the unit, then read the preview and the platform's log of notices and
 * enlarged views. The catalogue has to be built before the unit is shown, because the style is
 * matched against its entries. Header parsing and the name filter are also tested directly,
 * without a window.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_bitmap.h"
#include "demo/demo_data.h"
#include "pictures/bmp_header.h"
#include "pictures/picture_catalogue.h"
#include "support/form_fixture.h"
#include "support/named_cases.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

// Compared as a whole string, so the line breaks and full-width characters must match the text the
// form shows exactly. A test that expects a different notice checks that its text differs from
// this one.
const char* const kMissingWarning =
    "選択された戦闘表示は、現在存在しません。別の物を選択してください。\n\nまた、新規ユニット作成の場合は、必ず同種のユニットのデータをコピーしてから作成してください。\n\n※例えば、新しい主力戦車を作る場合はレオパルド２等のデータをまずコピー後、張り付けてから項目の変更を行ってください。";

// A well-formed 24-bit file filled with one colour. The tests depend on its dimensions and header,
// and damage copies of it where they need a bad file.
std::vector<std::uint8_t> bitmap(int width, int height) {
    return demo::encodeBmp24(demo::Canvas(width, height, 0x336699));
}

// A window model whose data file lies in a temporary folder with a UNIT picture folder.
struct PictureFixture : FormFixture {
    // Must stay declared before folder: members are initialised in declaration order, and folder
    // is built from temp.
    TempFolder temp;
    fs::path folder = temp / "UNIT";

    // Sets only the path of the data file and writes no such file. The form derives its picture
    // folder from that path, so UNIT has to be a sibling of Unit.vz4.
    PictureFixture() {
        fs::create_directory(folder);
        form.document.unitFilePath = temp / "Unit.vz4";
    }
    // A real bitmap on disk that the platform can decode to its size.
    fs::path addPicture(const std::string& name, int width, int height) {
        // Both steps matter. The file on disk is what the catalogue and the header check see,
        // while the entry in platform.pictures makes the scripted decoder accept that path and
        // report the size. A file without the entry acts as one the decoder refuses.
        writeBytes(folder / name, bitmap(width, height));
        platform.pictures.push_back({(folder / name).string(), {width, height}});
        return folder / name;
    }
    // Stores the style as a 16-bit little-endian number in bytes 84 and 85 of the record. Style
    // 258, for example, becomes 2 then 1. It changes the record alone, so showUnit must follow for
    // the window to pick it up.
    void setStyle(int unit, int style) {
        record(unit)[84] = static_cast<std::uint8_t>(style & 0xFF);
        record(unit)[85] = static_cast<std::uint8_t>(style >> 8);
    }
    // Unit 0 shown with the style 001, whose picture is width × height.
    fs::path showUnitWithPicture(int width, int height) {
        const fs::path path = addPicture("UNIT001.BMP", width, height);
        // The catalogue comes first: showing the unit selects its style among the entries found in
        // the folder, and a style without an entry counts as a missing picture.
        form.buildPictureCatalogue();
        setStyle(0, 1);
        form.showUnit(0);
        return path;
    }
    ImageBox& preview() { return form.imageBox("Unit_Image"); }
    ComboList& style() { return form.list("Ustyle"); }
};

// The file names of a folder and the list entries expected from them, in order.
struct CatalogueCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> items;
    // GoogleTest finds this friend by argument-dependent lookup and uses it to print the
    // parameter, so a failure identifies the case by its name.
    friend void PrintTo(const CatalogueCase& c, std::ostream* os) { printCaseName(c, os); }
};

class Catalogue : public ::testing::TestWithParam<CatalogueCase> {};

// Positions count from one, so UNIT003.BMP yields 003. The expected order is that of the sorted
// file names, not the order in which they are passed in.
TEST_P(Catalogue, TakesBytesFiveToSevenOfShortBmpNamesInListingOrder) {
    EXPECT_EQ(pictureCatalogue(GetParam().files), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Catalogue,
    ::testing::Values(
        CatalogueCase{"EightCharacterNamesOnly",
                      {"UNIT003.BMP", "UNIT001.BMP", "UNIT0002.BMP"},
                      {"001", "003"}},
        CatalogueCase{"BmpInAnyCase",
                      {"unit007.bmp", "UNIT005.Bmp", "UNIT006.BMP.txt", "UNIT008.PNG"},
                      {"005", "007"}},
        CatalogueCase{"AnyFiveToSeven",
                      {"ABCDxyz.BMP", "UNIT12.BMP", "X.BMP", ".bmp"},
                      {"", "xyz", "12.", "P"}},
        CatalogueCase{
            "RepeatsKept", {"unit001.bmp", "UNIT001.BMP", "UNIT001.BMP"}, {"001", "001", "001"}},
        CatalogueCase{"NoFiles", {}, {}}),
    CaseName{});

TEST(PictureCatalogue, BuiltFromTheUnitFolderBesideTheDataFileWithEntriesOfAnyKind) {
    PictureFixture f;
    f.addPicture("UNIT003.BMP", 10, 10);
    f.addPicture("UNIT001.BMP", 10, 10);
    f.addPicture("UNIT0002.BMP", 10, 10);
    // A directory with a fitting name is listed like a file, which is why 009 is expected below.
    // Telling the two apart is left to the moment the picture is loaded.
    fs::create_directory(f.folder / "UNIT009.BMP");
    writeText(f.folder / "notes.txt", "x");
    f.form.buildPictureCatalogue();
    EXPECT_EQ(f.form.pictureDir, f.temp / "UNIT");
    EXPECT_EQ(f.style().items(), (std::vector<std::string>{"001", "003", "009"}));

    // This folder does not exist. Rebuilding must still move pictureDir to the new place and drop
    // the old entries, rather than keep a list that belongs to another data file.
    f.form.document.unitFilePath = f.temp / "elsewhere" / "Unit.vz4";
    f.form.buildPictureCatalogue();
    EXPECT_EQ(f.form.pictureDir, f.temp / "elsewhere" / "UNIT");
    EXPECT_TRUE(f.style().items().empty());
}

// The size of the picture on disk and the height the preview should take. The width is not listed
// because it is 125 in every case.
struct SizeCase {
    const char* name;
    int width, height, previewHeight;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { printCaseName(c, os); }
};

class PreviewSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PreviewSize, KeepsTheProportionsWithinItsBounds) {
    const SizeCase c = GetParam();
    PictureFixture f;
    const fs::path path = f.showUnitWithPicture(c.width, c.height);
    EXPECT_TRUE(f.preview().visible());
    EXPECT_EQ(f.preview().width(), 125);
    EXPECT_EQ(f.preview().height(), c.previewHeight);
    EXPECT_EQ(f.preview().picturePath(), path.string());
}

// The height is 125 * height / width, held within limits. 250 × 100 gives 50 unchanged. 100 × 100
// would give 125 and is cut to 88. 400 × 50 would give about 15 and is raised to 33. 1 × 4096
// would give 512000 and also ends at 88, so the limit has to cope with extreme ratios.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewSize,
                         ::testing::Values(SizeCase{"ScaledToHalf", 250, 100, 50},
                                           SizeCase{"Square", 100, 100, 88},
                                           SizeCase{"Wide", 400, 50, 33},
                                           SizeCase{"ExactlyTheBounds", 125, 88, 88},
                                           SizeCase{"OnePixelWide", 1, 4096, 88}),
                         CaseName{});

TEST(PicturePreview, FindsAPictureWhoseNameIsInLowerCase) {
    PictureFixture f;
    const fs::path path = f.addPicture("unit005.bmp", 160, 60);
    f.form.buildPictureCatalogue();
    f.setStyle(0, 5);
    f.form.showUnit(0);
    EXPECT_EQ(f.style().text(), "005");
    EXPECT_TRUE(f.preview().visible());
    // Compares the files rather than the strings, because on a file system that ignores case the
    // form may reach the same file through a differently spelled name.
    EXPECT_TRUE(fs::equivalent(f.preview().picturePath(), path)) << f.preview().picturePath();
}

// Unit 0 has a picture and unit 1 does not, so the test moves from a visible preview to a missing
// one and proves that the old picture does not linger.
TEST(PicturePreview, MissingPictureWarnsOncePerShowUnlessSuppressed) {
    PictureFixture f;
    f.addPicture("UNIT001.BMP", 160, 60);
    f.form.buildPictureCatalogue();
    f.form.suppressNewUnitWarning = false;
    f.setStyle(0, 1);
    f.setStyle(1, 2);
    f.form.showUnit(0);
    EXPECT_TRUE(f.preview().visible());
    EXPECT_TRUE(f.platform.shown.empty());

    f.form.showUnit(1);
    EXPECT_EQ(f.platform.texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{kMissingWarning});
    EXPECT_FALSE(f.preview().visible());
    EXPECT_EQ(f.style().index(), -1);
    // Showing the same unit again warns again: the notice belongs to each show and is not
    // remembered per unit.
    f.form.showUnit(1);
    EXPECT_EQ(f.platform.shown.size(), 2u);

    // Suppression silences the notice only. The preview is still hidden, and showing a unit
    // without a picture does not count as an edit.
    f.form.suppressNewUnitWarning = true;
    f.form.showUnit(1);
    EXPECT_EQ(f.platform.shown.size(), 2u);
    EXPECT_FALSE(f.preview().visible());
    EXPECT_FALSE(f.form.pendingConfirm);
}

TEST(PicturePreview, MissingFolderHidesThePreviewAndWarns) {
    PictureFixture f;
    // Removes the folder while it is still empty; fs::remove fails on a directory that has
    // contents.
    fs::remove(f.folder);
    f.form.buildPictureCatalogue();
    f.form.suppressNewUnitWarning = false;
    f.form.showUnit(0);
    EXPECT_TRUE(f.style().items().empty());
    EXPECT_FALSE(f.preview().visible());
    EXPECT_EQ(f.platform.texts(ScriptedPlatform::Shown::Notice),
              std::vector<std::string>{kMissingWarning});
}

TEST(PicturePreview, ChoosingAStyleRefreshesThePreviewAndMarksAnEdit) {
    PictureFixture f;
    f.addPicture("UNIT001.BMP", 160, 60);
    const fs::path second = f.addPicture("UNIT002.BMP", 64, 64);
    f.form.buildPictureCatalogue();
    f.setStyle(0, 1);
    f.form.showUnit(0);
    // Index 1 is UNIT002, since the list is in name order. Its 64 × 64 picture needs the full
    // height of 88, whereas the first picture, 160 × 60, would give about 46, so the height check
    // shows that the size was worked out afresh.
    f.style().userChoose(1);
    EXPECT_EQ(f.preview().picturePath(), second.string());
    EXPECT_EQ(f.preview().height(), 88);
    EXPECT_TRUE(f.form.pendingConfirm);
}

// A button, the number of pictures, and the list index before and after one press. An index of -1
// means that nothing is selected.
struct StepCase {
    const char* name;
    const char* button;
    int items;
    int start;
    int after;
    friend void PrintTo(const StepCase& c, std::ostream* os) { printCaseName(c, os); }
};

class StepButtons : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepButtons, StepWithoutWrappingAndAlwaysMarkAnEdit) {
    const StepCase c = GetParam();
    PictureFixture f;
    std::vector<fs::path> paths;
    for (int i = 0; i < c.items; ++i)
        paths.push_back(f.addPicture("UNIT00" + std::to_string(i + 1) + ".BMP", 100, 50));
    f.form.buildPictureCatalogue();
    f.style().setIndex(c.start);
    // Clears the preview after the start index is set, so that a visible picture after the press
    // can only come from the press itself.
    f.preview().setVisible(false);
    f.preview().setPicture("");

    auto& b = f.form.button(c.button);
    b.onMouseDown();
    EXPECT_EQ(f.style().index(), c.after);
    // Expected even when the index stays put, as at either end of the list or in an empty one.
    EXPECT_TRUE(f.form.pendingConfirm);
    const bool moved = c.after != c.start;
    EXPECT_EQ(f.preview().visible(), moved);
    if (moved) {
        EXPECT_EQ(f.preview().picturePath(), paths[static_cast<std::size_t>(c.after)].string());
    }
}

// Neither button wraps around. With nothing selected, down goes from -1 to 0 while up stays at -1,
// and an empty list keeps -1 for both.
INSTANTIATE_TEST_SUITE_P(Cases, StepButtons,
                         ::testing::Values(StepCase{"UpFromTheLast", "GrpUp", 3, 2, 1},
                                           StepCase{"UpFromTheFirst", "GrpUp", 3, 0, 0},
                                           StepCase{"UpFromNone", "GrpUp", 3, -1, -1},
                                           StepCase{"UpInAnEmptyList", "GrpUp", 0, -1, -1},
                                           StepCase{"DownFromTheFirst", "GrpDown", 3, 0, 1},
                                           StepCase{"DownFromTheLast", "GrpDown", 3, 2, 2},
                                           StepCase{"DownFromNone", "GrpDown", 3, -1, 0},
                                           StepCase{"DownInAnEmptyList", "GrpDown", 0, -1, -1}),
                         CaseName{});

struct DamageCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool decodable;  // whether the platform would decode it
};

// The bytes with a little-endian value of `width` bytes stored at `at`.
std::vector<std::uint8_t> withWord(std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v,
                                   int width = 4) {
    for (int k = 0; k < width; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    return b;
}

// Most entries start from a sound 20 × 10 bitmap and break one property of it. Offsets 18 and 22
// hold the width and height in a BMP header, and offset 10 holds the position of the pixel data.
std::vector<DamageCase> damagedFiles() {
    const auto good = bitmap(20, 10);
    auto cut = good;
    cut.resize(good.size() - 5);
    return {
        {"text", {'h', 'e', 'l', 'l', 'o'}, false},
        {"empty", {}, false},
        {"huge header", withWord(withWord(good, 18, 50000), 22, 50000), true},
        {"zero width", withWord(good, 18, 0), true},
        {"truncated pixels", cut, true},
        {"pixel offset past the end", withWord(good, 10, 1u << 30), true},
        {"sound header the decoder refuses", good, false},
    };
}

TEST(PicturePreview, DamagedPictureKeepsThePreviewHiddenAndSaysSo) {
    for (const DamageCase& c : damagedFiles()) {
        SCOPED_TRACE(c.what);
        PictureFixture f;
        writeBytes(f.folder / "UNIT001.BMP", c.bytes);
        // Registering a damaged file makes the scripted decoder willing to accept it, so the
        // refusal has to come from the form's own checks. The sound file is left unregistered for
        // the opposite reason: there the decoder is what refuses.
        if (c.decodable)
            f.platform.pictures.push_back({(f.folder / "UNIT001.BMP").string(), {20, 10}});
        f.form.buildPictureCatalogue();
        f.form.suppressNewUnitWarning = false;
        f.setStyle(0, 1);
        f.form.showUnit(0);
        EXPECT_FALSE(f.preview().visible());
        EXPECT_TRUE(f.preview().picturePath().empty());
        const auto notices = f.platform.texts(ScriptedPlatform::Shown::Notice);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(
            notices[0].rfind("戦闘表示の画像ファイル「UNIT001.BMP」を読み込めませんでした。\n", 0),
            0u)
            << notices[0];
        // Clicking after a failed load must not open an enlarged view of a picture that was never
        // accepted.
        f.form.Unit_ImageClick();
        EXPECT_TRUE(f.platform.enlarged.empty());
    }
}

// The catalogue lists the directory, so style 001 is found and the failure comes at loading. The
// user must therefore get a different notice from the one for a missing picture.
TEST(PicturePreview, FolderUnderThePictureNameIsReportedAsUnreadable) {
    PictureFixture f;
    fs::create_directory(f.folder / "UNIT001.BMP");
    f.form.buildPictureCatalogue();
    f.form.suppressNewUnitWarning = false;
    f.setStyle(0, 1);
    f.form.showUnit(0);
    EXPECT_FALSE(f.preview().visible());
    ASSERT_EQ(f.platform.shown.size(), 1u);
    EXPECT_NE(f.platform.shown[0].text, kMissingWarning);
}

// One value written over a sound 30 × 12 header, and the outcome. The code matters only when width
// is 0; accepted cases leave it value-initialised.
struct HeaderCase {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    int width;  // 0: refused
    ErrorCode code;
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { printCaseName(c, os); }
};

class BmpHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BmpHeader, DeclaredSizeIsCheckedBeforeAnythingDecodes) {
    const HeaderCase c = GetParam();
    // The plane count at 26 is a two-byte field. Writing four bytes there would also overwrite the
    // bits per pixel at 28, and the case could then fail for the wrong reason.
    const auto b = withWord(bitmap(30, 12), c.at, c.value, c.at == 26 ? 2 : 4);
    const auto size = parseBmpHeader(b, b.size());
    if (c.width == 0) {
        ASSERT_FALSE(size.ok());
        EXPECT_EQ(size.error().code, c.code);
        EXPECT_FALSE(size.error().message.empty());
    } else {
        ASSERT_TRUE(size.ok()) << size.error().message;
        EXPECT_EQ(size.value().width, c.width);
        EXPECT_EQ(size.value().height, 12);
    }
}

// A height of -12 marks rows stored from the top down and is reported as 12, but a negative width
// is refused. The smallest 32-bit height has no positive counterpart in an int, so it must be
// rejected as too large rather than negated. Pixel data at 20 would lie inside the headers, which
// take up the first 54 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpHeader,
    ::testing::Values(HeaderCase{"AsWritten", 6, 0, 30, {}},
                      HeaderCase{"TopDownRows", 22, static_cast<std::uint32_t>(-12), 30, {}},
                      HeaderCase{"NotBM", 0, 0x4E50, 0, ErrorCode::InvalidContent},
                      HeaderCase{"UnknownInfoHeader", 14, 64, 0, ErrorCode::InvalidContent},
                      HeaderCase{"NegativeWidth", 18, static_cast<std::uint32_t>(-30), 0,
                                 ErrorCode::InvalidContent},
                      HeaderCase{"ZeroHeight", 22, 0, 0, ErrorCode::InvalidContent},
                      HeaderCase{"Width4097", 18, 4097, 0, ErrorCode::TooLarge},
                      HeaderCase{"HeightIntMin", 22, 0x80000000u, 0, ErrorCode::TooLarge},
                      HeaderCase{"TwoPlanes", 26, 2, 0, ErrorCode::InvalidContent},
                      HeaderCase{"JpegInside", 30, 4, 0, ErrorCode::InvalidContent},
                      HeaderCase{"PixelsBeforeTheHeaderEnds", 10, 20, 0, ErrorCode::TooShort}),
    CaseName{});

TEST(BmpHeader, EveryPrefixOfAFileIsRefusedWithoutReadingPastIt) {
    const auto b = bitmap(7, 3);
    for (std::size_t n = 0; n < b.size(); ++n) {
        // Each prefix is a copy of exactly n elements, so a read beyond n leaves the vector
        // instead of quietly finding the rest of the file. Even a file that lacks just its last
        // pixel byte must be refused.
        const std::vector<std::uint8_t> prefix(b.begin(),
                                               b.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(parseBmpHeader(prefix, n).ok()) << n;
    }
    EXPECT_TRUE(parseBmpHeader(b, b.size()).ok());
}

struct EnlargeCase {
    const char* name;
    int width, height;
    Rect geometry;  // relative to the pointer at 500, 400
    friend void PrintTo(const EnlargeCase& c, std::ostream* os) { printCaseName(c, os); }
};

// The view is 6 wider and 7 higher than the picture, and half of that outer size, rounded down, is
// taken from the pointer position. For 160 × 60 this gives 166 × 67, placed 83 to the left and 33
// above.
class EnlargedView : public ::testing::TestWithParam<EnlargeCase> {};

TEST_P(EnlargedView, CentredOnThePointerAtThePicturesOwnSize) {
    const EnlargeCase c = GetParam();
    PictureFixture f;
    const fs::path path = f.showUnitWithPicture(c.width, c.height);
    f.preview().onClick();
    ASSERT_EQ(f.platform.enlarged.size(), 1u);
    EXPECT_EQ(f.platform.enlarged[0].first, path.string());
    const Rect& r = f.platform.enlarged[0].second;
    EXPECT_EQ(r.left, 500 + c.geometry.left);
    EXPECT_EQ(r.top, 400 + c.geometry.top);
    EXPECT_EQ(r.width, c.geometry.width);
    EXPECT_EQ(r.height, c.geometry.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnlargedView,
                         ::testing::Values(EnlargeCase{"Even", 160, 60, {-83, -33, 166, 67}},
                                           EnlargeCase{"Odd", 255, 33, {-130, -20, 261, 40}},
                                           EnlargeCase{"OnePixel", 1, 1, {-3, -4, 7, 8}}),
                         CaseName{});

TEST(EnlargedView, HiddenPreviewOpensNothing) {
    PictureFixture f;
    f.form.buildPictureCatalogue();
    f.form.showUnit(0);
    ASSERT_FALSE(f.preview().visible());
    f.preview().onClick();
    EXPECT_TRUE(f.platform.enlarged.empty());
}

// The main window's geometry and the top left corner expected for the About box.
struct AboutCase {
    const char* name;
    int left, top, width, height;
    Point expected;
    friend void PrintTo(const AboutCase& c, std::ostream* os) { printCaseName(c, os); }
};

class AboutPlacement : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutPlacement, CentredOverTheMainWindowTruncatingTowardZero) {
    const AboutCase c = GetParam();
    FormFixture f;
    // The geometry is set before the menu click because the box is placed relative to the window
    // when it opens.
    f.form.setGeometry(c.left, c.top, c.width, c.height);
    f.form.menu("N3").onClick();
    ASSERT_EQ(f.platform.abouts.size(), 1u);
    EXPECT_EQ(f.platform.abouts[0].x, c.expected.x);
    EXPECT_EQ(f.platform.abouts[0].y, c.expected.y);
}

// The points fit left + (width - 289) / 2 and top + (height - 243) / 2. For the usual window this
// is 271 + 172 = 443 and 125 + 113 = 238. With a width of 100 the half difference is -94.5, which
// truncates to -94 and gives -84; rounding down would give -85. Negative results are kept, not
// moved onto the screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutPlacement,
    ::testing::Values(AboutCase{"UsualWindow", 271, 125, 633, 469, {443, 238}},
                      AboutCase{"AsLargeAsTheAbout", 0, 0, 290, 244, {0, 0}},
                      AboutCase{"SmallerThanTheAbout", 10, 10, 100, 100, {-84, -61}},
                      AboutCase{"PartlyOffScreen", -500, -20, 1000, 800, {-145, 258}}),
    CaseName{});

TEST(DemoPictures, OnePicturePerNamedUnitsCodeButTheHighest) {
    TempFolder temp;
    std::vector<std::uint8_t> file(kCompleteFileSize);
    // Fills in just the name, type and style of a record; the other bytes stay zero from the
    // vector's construction, which also ends the name.
    auto unit = [&](int i, const char* name, int type, int style) {
        std::uint8_t* r = file.data() + recordOffset(i);
        std::copy(name, name + std::char_traits<char>::length(name), r);
        r[82] = static_cast<std::uint8_t>(type);
        r[84] = static_cast<std::uint8_t>(style & 0xFF);
        r[85] = static_cast<std::uint8_t>(style >> 8);
    };
    // Style 1012 is cut to its last three digits, 012. Units 0 and 3 share code 5 and need one
    // file between them, and unit 4 has no name, so its 77 is ignored. That leaves 5, 12 and 40,
    // and the highest, 40, gets no picture. The comparison uses the shortened codes, or 1012 would
    // have been the one left out.
    unit(0, "F-15", 1, 5);
    unit(1, "Soldier", 33, 1012);
    unit(2, "Tank", 20, 40);
    unit(3, "Jet", 2, 5);
    unit(4, "", 35, 77);
    demo::writeDemoPictures(temp.path(), file);

    std::vector<std::string> names = folderEntryNames(temp / "UNIT");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"UNIT005.BMP", "UNIT012.BMP"}));
    const auto wide = readBmpSize(temp / "UNIT" / "UNIT005.BMP");
    const auto tall = readBmpSize(temp / "UNIT" / "UNIT012.BMP");
    ASSERT_TRUE(wide.ok() && tall.ok());
    // The shape follows the unit: the aircraft of type 1 gets a wide picture and the soldier of
    // type 33 a tall one.
    EXPECT_EQ(wide.value().width, 160);
    EXPECT_EQ(wide.value().height, 60);
    EXPECT_EQ(tall.value().width, 48);
    EXPECT_EQ(tall.value().height, 96);
}

}  // namespace
}  // namespace varn::test
