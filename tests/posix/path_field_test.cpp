// The settings' path field where there is no short form of a path: percent-encoded bytes.
#include <gtest/gtest.h>

#include <random>

#include "app/path_field.h"
#include "app/settings_file.h"

namespace varn {
namespace {

TEST(SettingsPath, DecodesEachPercentWithTwoHexDigitsAndKeepsTheRest) {
    const auto got = parseSettingsLine("1,2,3,4,0,0,a%20b%25%zz%4");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->path, "a b%%zz%4");
}

// Every path comes back from the line it is written into, and the line is plain ASCII without
// blanks, so a reader that stops at the first blank finds the whole path.
TEST(SettingsPath, RoundTripsThroughTheLine) {
    std::vector<std::string> paths = {
        "/home/user/My Games/Unit.vz4",
        "/tmp/100%/Unit.vz4",
        "/tmp/%41%zz%/Unit.vz4",
        "/ゲーム/リアルタイム ヴェルダリス/Unit.vz4",
        "/\x83\x51\x81\x5B\x83\x80/Unit.vz4",  // Shift-JIS bytes
        "/a\tb\nc\rd\x7f/e",
        "Unit.vz4",
    };
    std::string allBytes;
    for (int b = 1; b < 256; ++b) allBytes += static_cast<char>(b);
    paths.push_back("/" + allBytes);
    std::mt19937 rng(42);
    for (int i = 0; i < 300; ++i) {
        std::string p = "/";
        for (unsigned n = rng() % 40; n > 0; --n) p += static_cast<char>(1 + rng() % 255);
        paths.push_back(p);
    }
    for (const std::string& path : paths) {
        const std::string line = formatSettingsLine(SettingsRecord{1, 2, 3, 4, true, false, path});
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            ASSERT_TRUE(u > 0x20 && u < 0x7F) << "byte " << int(u) << " in " << line;
        }
        const auto back = parseSettingsLine(line);
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_EQ(back->path, path) << line;
        EXPECT_EQ(decodePathField(encodePathField(path)), path);
    }
}

}  // namespace
}  // namespace varn
