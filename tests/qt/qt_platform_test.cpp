// What QtPlatform adds to Qt: the filter strings, the bounded picture reader, the translations.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cstdint>
#include <vector>

#include "qt/qt_platform.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

TEST(QtNameFilters, EachPairBecomesOneQtFilter) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"リアルタイムヴェルダリスユニットデータ (Unit.vz4)|Unit.vz4|全てのファイル (*.*)|*.*",
         {"リアルタイムヴェルダリスユニットデータ (Unit.vz4)", "全てのファイル (*.*)"}},
        {"リアルタイムヴェルダリスユニットエディター差分ファイル|*.dsb",
         {"リアルタイムヴェルダリスユニットエディター差分ファイル (*.dsb)"}},
        {"絵 (BMP)|*.bmp;*.BMP", {"絵 (BMP) (*.bmp *.BMP)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qtNameFilters(c.filter), c.expected) << c.filter;
    }
}

// A 24-bit BMP of the given size, header and pixels, written byte by byte.
std::vector<std::uint8_t> bmp(std::int32_t width, std::int32_t height) {
    const std::uint32_t row = (static_cast<std::uint32_t>(width < 0 ? 0 : width) * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = row * static_cast<std::uint32_t>(height < 0 ? -height : height);
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.push_back('B');
    out.push_back('M');
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    out.resize(out.size() + pixels, 0x80);
    return out;
}

TEST(QtPlatformPictures, ReadsTheSizeAndRefusesWhatIsTooLargeOrNoPicture) {
    TempFolder folder;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::pair<int, int>> size;
    } cases[] = {
        {"small.bmp", bmp(160, 60), std::pair{160, 60}},
        {"edge.bmp", bmp(4096, 1), std::pair{4096, 1}},
        {"wide.bmp", bmp(4097, 1), std::nullopt},
        {"tall.bmp", bmp(1, 4097), std::nullopt},
        {"empty.bmp", bmp(0, 5), std::nullopt},
        {"text.bmp", {'n', 'o', ' ', 'p', 'i', 'c'}, std::nullopt},
    };
    QtPlatform platform;
    for (const auto& c : cases) {
        writeBytes(folder / c.name, c.bytes);
        const auto size = platform.loadPicture((folder / c.name).string());
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
        if (size) {
            EXPECT_EQ(std::pair(size->width, size->height), *c.size) << c.name;
        }
    }
    EXPECT_FALSE(platform.loadPicture((folder / "missing.bmp").string()));
}

TEST(QtTranslations, QtsOwnButtonsReadJapanese) {
    // main() of the tests installs them as the editor does.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "はい(&Y)");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "いいえ(&N)");
}

}  // namespace
}  // namespace varn::test
