// Writes the seed corpus of every fuzz target: small, readable cases of each input kind, sound
// and damaged. Usage: varn-seed-corpus <folder>; writes <folder>/<target>/<case>.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/xlsx_table.h"
#include "demo/demo_data.h"
#include "support/random_bytes.h"
#include "transfer/clipboard_text.h"
#include "transfer/patch_file.h"
#include "unitfile/record_layout.h"

namespace {

namespace fs = std::filesystem;
using varn::test::randomBytes;
using Bytes = std::vector<std::uint8_t>;

// Set by main before the first case is written; both forms of put build their paths from it.
fs::path g_root;

// Replaces a case of the same name and leaves other files in the folder alone. A file that cannot
// be opened leaves the stream failed, so the write does nothing and the test after it ends the
// program with status 1.
void put(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = g_root / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s\n", target.c_str(), name.c_str());
        std::exit(1);
    }
}

// Copies by the string's length, not up to a NUL. Cases with a zero byte inside therefore build
// their string with an explicit length, as a plain literal would stop at the first zero.
void put(const std::string& target, const std::string& name, const std::string& text) {
    put(target, name, Bytes(text.begin(), text.end()));
}

// One record of the values the editor treats specially: a style above 999, an unknown unit
// type, ride value and weapon codes, a name without NUL and every hidden flag bit set.
Bytes oddRecord() {
    Bytes r(varn::kRecordSize, 0);
    // Fills all 41 bytes, leaving no room for a terminator, so a reader must stop at the field's
    // end by itself.
    for (int b = 0; b < 41; ++b) r[static_cast<std::size_t>(b)] = 'N';
    r[82] = 58;
    // Low byte first: 1234 is 0x04D2, stored as D2 04.
    r[84] = 1234 & 0xFF;
    r[85] = 1234 >> 8;
    // Gives the five bytes from 296 on the values 200 to 204, all different, so a mix-up between
    // them would show.
    for (int n = 0; n < 5; ++n)
        r[296 + static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(200 + n);
    r[379] = 0xFF;
    r[380] = 3;
    r[382] = 0xF1;
    r[466] = 1;
    r[467] = 2;
    r[468] = 3;
    return r;
}

void unitFiles() {
    const Bytes demo = varn::demo::makeDemoUnitFile(1);
    put("unit_file", "demo", demo);
    Bytes tail = varn::demo::makeDemoUnitFile(2);
    // Cuts or extends to 13 bytes beyond a complete file, any added byte being 0x5A, so that the
    // leftover can be told from zero padding.
    tail.resize(varn::kCompleteFileSize + 13, 0x5A);
    put("unit_file", "trailing_bytes", tail);
    // The fixed seed makes repeated runs write the same case.
    put("unit_file", "random", randomBytes(varn::kCompleteFileSize, 20240601));
    put("unit_file", "all_ff", Bytes(varn::kCompleteFileSize, 0xFF));
    // Short inputs are repeated to a whole file by the target.
    put("unit_file", "odd_record", oddRecord());
    put("unit_file", "one_byte", Bytes{0x80});
    // Four two-byte characters at the edges of the lead and trail ranges, then a lead byte 0xFC
    // with nothing after it.
    put("unit_file", "sjis_lead_bytes", std::string("\x82\xa0\x81\x40\x9f\xfc\xe0\x40\xfc", 9));
    put("unit_file", "empty", Bytes{});
}

// Each line is six numbers and then a path, separated by commas. Most cases break one part of that
// and keep the rest ordinary, so that the part in question decides the outcome.
void settingsLines() {
    put("settings_line", "usual", std::string("271,125,469,633,0,0,/home/user/game/Unit.vz4"));
    put("settings_line", "height_first", std::string("10,20,480,640,1,0,X"));
    put("settings_line", "odd_flags", std::string("-5,-7,100,200,2,-1,Unit.vz4"));
    put("settings_line", "no_path", std::string("1,2,3,4,0,1,"));
    // Differs from the case before only by the missing sixth comma: there the path is empty, here
    // it is absent.
    put("settings_line", "no_seventh_comma", std::string("1,2,3,4,0,1"));
    put("settings_line", "blanks", std::string(" 1,\t2,\n3, 4, 5, 6,  a b"));
    // Ends in an escape with one digit instead of two, after complete ones, so decoding must not
    // read past the end.
    put("settings_line", "encoded_path", std::string("0,0,1,1,0,0,/g/%E3%83%A6 %25%2"));
    put("settings_line", "int_limits", std::string("2147483647,-2147483648,0,0,0,0,p"));
    // One more than the largest 32-bit int, which int_limits holds exactly.
    put("settings_line", "overflow", std::string("2147483648,0,0,0,0,0,p"));
    put("settings_line", "letter", std::string("a,1,2,3,4,5,p"));
    put("settings_line", "empty", std::string());
    // 17 counts the 12 characters of numbers and commas, then "ab", the NUL and "cd".
    put("settings_line", "nul_in_path", std::string("1,1,1,1,1,1,ab\0cd", 17));
    // Only the first 64 KiB are read: a path cut there, and one that ends just before it.
    put("settings_line", "path_past_read_limit", "1,2,3,4,5,6," + std::string(70000, 'p'));
    // The numbers and commas take 12 characters, so 65536 - 12 path characters end exactly at the
    // limit and " tail" lies wholly beyond it.
    put("settings_line", "path_ends_at_read_limit",
        "1,2,3,4,5,6," + std::string((64 << 10) - 12, 'q') + " tail");
}

void unitTexts() {
    std::array<std::uint8_t, varn::kUnitTextBytes> record{};
    const Bytes demo = varn::demo::makeDemoUnitFile(1);
    std::copy_n(demo.begin() + static_cast<std::ptrdiff_t>(varn::recordOffset(5)),
                varn::kRecordSize, record.begin());
    // Comes after the copy, so the record's bytes cannot overwrite it.
    record[471] = 0x5A;
    const std::string full = varn::formatUnitText(record);
    put("unit_text", "full", full);
    std::string lower = full;
    // Starts behind the 11 characters of the marker, so only the digits change case; lower_marker
    // tries the marker by itself. The cast matters because tolower is undefined for negative char
    // values.
    for (std::size_t i = 11; i < lower.size(); ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
    put("unit_text", "lower_case_digits", lower);
    put("unit_text", "five_pairs", std::string("KW_VARN_DAT0A1B2C3D4E"));
    // Three digits, so the last pair is half there.
    put("unit_text", "odd_length", std::string("KW_VARN_DAT0A1"));
    put("unit_text", "marker_only", std::string("KW_VARN_DAT"));
    put("unit_text", "lower_marker", std::string("kw_varn_dat00"));
    put("unit_text", "crlf", full + "\r\n");
    put("unit_text", "one_pair_too_many", full + "00");
    put("unit_text", "not_hex", std::string("KW_VARN_DAT0G"));
    put("unit_text", "blank_inside", std::string("KW_VARN_DAT0A 1B"));
}

// Target input: two bytes of image size, two bytes of backup length, backup, difference.
Bytes differenceCase(std::size_t n, const Bytes& backup, const Bytes& difference) {
    // Both sizes go low byte first, 300 becoming 2C 01, and must fit 16 bits. The target takes
    // them modulo the payload length plus 2 and plus 1; for 600 bytes of payload 300 % 602 and 300
    // % 601 are still 300, so the intended split survives.
    Bytes b{static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(backup.size() & 0xFF),
            static_cast<std::uint8_t>(backup.size() >> 8)};
    b.insert(b.end(), backup.begin(), backup.end());
    b.insert(b.end(), difference.begin(), difference.end());
    return b;
}

void differences() {
    const Bytes backup = randomBytes(300, 5);
    // The target rebuilds a byte as backup ^ ~difference, so a difference of all 0xFF gives back
    // the backup itself.
    put("difference", "unchanged", differenceCase(300, backup, Bytes(300, 0xFF)));
    put("difference", "changed", differenceCase(300, backup, randomBytes(300, 6)));
    // Here the difference, and in the next case the backup, is shorter than the 300 bytes of the
    // image, so no image may result.
    put("difference", "short_difference", differenceCase(300, backup, Bytes(120, 0xFF)));
    put("difference", "short_backup", differenceCase(300, Bytes(80, 1), Bytes(300, 0xFF)));
    // The image takes 100 bytes while both inputs are longer; what follows the first 100 must not
    // matter.
    put("difference", "longer_files", differenceCase(100, backup, randomBytes(250, 7)));
    put("difference", "empty_image", differenceCase(0, Bytes{}, Bytes{}));
}

// Stores the low `width` bytes of v, lowest first: 0x1234 with width 2 becomes 34 12. Higher bits
// are dropped, and b must already reach at + width.
void le(Bytes& b, std::size_t at, std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Target input: eight bytes of claimed file length, then the file's first bytes.
Bytes bmpCase(std::uint32_t infoSize, std::int32_t width, std::int32_t height, int bits,
              std::uint32_t compression, std::uint32_t pixelOffset, std::uint64_t fileSize) {
    // Only the headers are built. The pixels exist just as part of the claimed length, and as the
    // target also tries the real length, each case stands for a file cut after its header as well.
    // Offsets below are written as 8 plus the position in the file.
    Bytes b(8 + 14 + infoSize, 0);
    for (int i = 0; i < 8; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fileSize >> (8 * i));
    b[8] = 'B';
    b[9] = 'M';
    le(b, 8 + 2, static_cast<std::uint32_t>(fileSize), 4);
    le(b, 8 + 10, pixelOffset, 4);
    le(b, 8 + 14, infoSize, 4);
    // The 12-byte header has 16-bit sides and no compression field, so `compression` goes unused
    // and a side keeps only its low 16 bits.
    if (infoSize == 12) {
        le(b, 8 + 18, static_cast<std::uint32_t>(width), 2);
        le(b, 8 + 20, static_cast<std::uint32_t>(height), 2);
        le(b, 8 + 22, 1, 2);
        le(b, 8 + 24, static_cast<std::uint32_t>(bits), 2);
    } else {
        le(b, 8 + 18, static_cast<std::uint32_t>(width), 4);
        // A negative height, meaning rows stored from the top, goes in as two's complement: -8
        // becomes F8 FF FF FF.
        le(b, 8 + 22, static_cast<std::uint32_t>(height), 4);
        le(b, 8 + 26, 1, 2);
        le(b, 8 + 28, static_cast<std::uint32_t>(bits), 2);
        le(b, 8 + 30, compression, 4);
    }
    return b;
}

void bitmaps() {
    // 32 pixels of 3 bytes make rows of 96, already a multiple of four, so 24 rows end exactly at
    // the claimed length.
    put("bmp_header", "rgb24", bmpCase(40, 32, 24, 24, 0, 54, 54 + 96 * 24));
    // The core header's palette has 3 bytes an entry: 256 entries take 768 bytes after the 26 of
    // the headers.
    put("bmp_header", "core_header", bmpCase(12, 16, 16, 8, 0, 26 + 768, 26 + 768 + 256));
    // Offset 66 leaves 12 bytes after the 54 of the headers for the three colour masks that
    // compression 3 calls for.
    put("bmp_header", "top_down", bmpCase(40, 8, -8, 32, 3, 66, 66 + 256));
    // Uncompressed, 64 x 64 pixels of one byte would need 4096 bytes, more than the 2000 claimed.
    // With run-length coding that is no contradiction.
    put("bmp_header", "rle8", bmpCase(40, 64, 64, 8, 1, 1078, 2000));
    put("bmp_header", "v5_header", bmpCase(124, 4, 4, 24, 0, 138, 138 + 48));
    put("bmp_header", "huge", bmpCase(40, 0x7FFFFFFF, 0x7FFFFFFF, 24, 0, 54, 60));
    put("bmp_header", "zero_height", bmpCase(40, 10, 0, 24, 0, 54, 200));
    // 100 rows of 300 bytes need 30000, far past the claimed 1000.
    put("bmp_header", "rows_past_end", bmpCase(40, 100, 100, 24, 0, 54, 1000));
    put("bmp_header", "offset_past_end", bmpCase(40, 1, 1, 24, 0, 5000, 100));
    // This height has no positive counterpart in 32 bits, so simply negating it would overflow.
    put("bmp_header", "int_min_height", bmpCase(40, 1, INT32_MIN, 24, 0, 54, 100));
    Bytes cut = bmpCase(40, 32, 24, 24, 0, 54, 54 + 96 * 24);
    // Keeps 20 bytes of the file, which ends it in the middle of the four-byte width at position
    // 18.
    cut.resize(8 + 20);
    put("bmp_header", "cut_header", cut);
    put("bmp_header", "not_bmp", std::string("\x10\0\0\0\0\0\0\0GIF89a", 14));
}

void texts() {
    // Shift-JIS bytes: ordinary text, half-width kana, NEC and IBM extensions, the user-defined
    // area, a lead byte with no trail, bytes that lead nothing.
    put("sjis_codec", "kanji", std::string("\x90\x56\x8b\x4b\x83\x86\x83\x6a\x83\x62\x83\x67"));
    put("sjis_codec", "half_width_kana", std::string("\xb6\xc0\xb6\xc5"));
    put("sjis_codec", "nec_special", std::string("\x87\x40\x87\x9a"));
    put("sjis_codec", "ibm_extension", std::string("\xfa\x40\xfc\x4b"));
    put("sjis_codec", "user_defined", std::string("\xf0\x40\xf9\xfc"));
    put("sjis_codec", "lone_lead_byte", std::string("AB\x82"));
    put("sjis_codec", "bad_bytes", std::string("\x80\xa0\xfd\xfe\xff"));
    // Bytes 0x5C and 0x7E, which JIS X 0201 shows as yen sign and overline, so tables can disagree
    // about them.
    put("sjis_codec", "backslash_tilde", std::string("\\~"));
    // UTF-8 a person may type: characters Shift-JIS has, and characters it lacks.
    put("sjis_codec", "utf8_japanese", std::string("重戦車レオパルド２"));
    put("sjis_codec", "utf8_emoji", std::string("😀軍"));
    put("sjis_codec", "utf8_accents", std::string("Café ßΩ€"));
    put("sjis_codec", "utf8_hangul", std::string("한국"));
    // The first two bytes of a three-byte UTF-8 character.
    put("sjis_codec", "utf8_broken", std::string("\xe3\x81"));
}

// Target input: a few set-up bytes, then pairs of an action and what it acts on.
void actionScripts() {
    // Lengths double from 32 bytes at seed 1 to 2048 at seed 7; seed 8 shifts by 8 % 8 = 0 and
    // gives the shortest, 16.
    for (unsigned seed = 1; seed <= 8; ++seed)
        put("editor_actions", "random_" + std::to_string(seed),
            randomBytes(16u << (seed % 8), 100 + seed));
    // Keys and typing, then every menu command in turn.
    Bytes menus{1, 1, 7};
    // The three bytes already in `menus` are the target's set-up: 1 % 4 makes the form writable, 1
    // % 2 keeps the new-unit warning on, and 7 picks the image.
    for (std::uint8_t m = 0; m < 24; ++m) {
        // Action 1 types into box m: length 3, then '4', '2' and a NUL, which the digit rule has
        // to deal with.
        menus.insert(menus.end(), {1, m, 3, '4', '2', 0});
        // Action 6 picks menu m, with 0, 1 and 2 ready as answers. Bytes a command does not ask
        // for are read as the next action, so later entries can shift.
        menus.insert(menus.end(), {6, m, 0, 1, 2});
    }
    put("editor_actions", "every_menu", menus);
}

// Patches made from the demo file and changed copies of it, and broken ones.
void patches() {
    const Bytes original = varn::demo::makeDemoUnitFile();
    Bytes modded = original;
    // Adding 1 changes every touched byte for certain, 255 wrapping to 0, and the step of 997
    // scatters the changes over the whole file.
    for (std::size_t i = 0; i < modded.size(); i += 997) modded[i] = static_cast<std::uint8_t>(modded[i] + 1);
    const std::string made = varn::patchText(varn::makePatch(original, modded).value());
    put("patch", "made", made);
    // Half of a sound patch, so the text breaks off before its structure is closed.
    put("patch", "cut_short", made.substr(0, made.size() / 2));
    put("patch", "empty_entries",
        std::string("{\"format\": \"varn-unit-patch\", \"version\": 1, \"original\": "
                    "{\"size\": 188656, \"sha256\": \"") +
            std::string(64, '0') + "\"}, \"entries\": []}");
    // Properly closed, so what is tried is the depth of nesting, not a missing bracket.
    put("patch", "nested", std::string(40, '[') + std::string(40, ']'));
}

}  // namespace

// Tables as load reads them, each after its picking byte (format in the low bits: 0 CSV, 1 TSV,
// 2 JSON, 3 xlsx; options above).
void tables() {
    const auto table = [](const std::string& name, char pick, const std::string& text) {
        // The picking byte may be 0, so it is added as a string of length one, which keeps a NUL
        // that a literal would lose.
        put("table_reader", name, std::string(1, pick) + text);
    };
    table("csv", 0, "unit,name,hp,type,type_text\r\n1,\"say \"\"hi\"\"\",40,1,\n,,,,\n");
    table("csv_mark", 0, "\xEF\xBB\xBFunit,price,,\n2,\"3,040\",,\n3,5450.0,,\n");
    // A tab and a line break inside quotes belong to the cell and must not split the row.
    table("tsv_quoted", 1, "unit\tname\n1\t\"a\tb\"\n2\t\"x\ny\"\n");
    table("json", 2, "[{\"unit\": 1.0, \"hp\": 8.8, \"name\": \"\\u3042\"},\n{}]");
    table("file_column", 0x40, "file,unit,hp\na.vz4,1,2\nb.vz4,1,3\n");
    table("cp932", 0, "unit,name\r\n1,\x83\x7E\x83\x54\x83\x43\x83\x8B\r\n2,\xD0\xBB\r\n");
    // UTF-16 with the low byte first: the two mark bytes and 12 characters make 26. The zeros
    // before the digits 1 and 9 are written \000, because an octal escape takes up to three digits
    // and \01 would swallow the 1.
    table("utf16", 1, std::string("\xFF\xFEu\0n\0i\0t\0\t\0h\0p\0\r\0\n\0001\0\t\0009\0", 26));
    table("retyped", 0x20, "unit,name\n1,7\n2,=1+1\n");
    const auto workbook = varn::cli::writeXlsx(
        {"unit", "name", "hp"}, {{{"1", true}, {"=1+1", false}, {"8.5", true}},
                                 {{"2", true}, {"ﾐｻｲﾙ", false}, {"40", true}}});
    if (workbook) table("xlsx", 3, workbook.value());  // where this build writes them
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Has to come before the groups below, which are independent of each other.
    g_root = argv[1];
    unitFiles();
    settingsLines();
    unitTexts();
    differences();
    bitmaps();
    texts();
    actionScripts();
    patches();
    tables();
    return 0;
}
