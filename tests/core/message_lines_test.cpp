// Messages are broken into lines a box shows whole, where Japanese allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/message_lines.h"

namespace varn::test {
namespace {

// A monospaced screen: a Latin character one unit wide, any other two.
int width(std::string_view utf8) {
    int w = 0;
    for (unsigned char c : utf8)
        if (c < 0x80)
            w += 1;
        else if (c >= 0xC0)
            w += 2;
    return w;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

std::string withoutBreaksAndBlanks(std::string s) {
    std::erase(s, '\n');
    std::erase(s, ' ');
    return s;
}

TEST(MessageLines, EveryCharacterIsKeptOnLinesThatFitAndBreakWhereJapaneseAllows) {
    const struct {
        const char* message;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"データ修正後に確定をしていませんが、確定しますか？",
         60,
         {"データ修正後に確定をしていませんが、確定しますか？"}},
        // Not before 、 nor ？, and spread evenly rather than leaving a line of a character.
        {"データ修正後に確定をしていませんが、確定しますか？",
         48,
         {"データ修正後に確定をしてい", "ませんが、確定しますか？"}},
        // A path breaks after a separator, never after 「 or before 」, and never inside a word.
        {"ファイル「/home/modder/game/backup/short.vz4」が短すぎます（10 バイト）。",
         30,
         {"ファイル「/home/modder/", "game/backup/short.vz4」が", "短すぎます（10 バイト）。"}},
        // A run with no place to break is broken where the line is full.
        {"「/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa」",
         16,
         {"「/aaaaaaaaaaaa", "aaaaaaaaaaaaaaa", "aaaaaaaaaaa」"}},
        // The message's own lines are kept, each broken on its own.
        {"差分データをメモリ上に読み込みました。\nOK",
         20,
         {"差分データをメモリ上", "に読み込みました。", "OK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string shown = messageLines(c.message, c.width, width);
        EXPECT_EQ(linesOf(shown), c.lines);
        for (const std::string& line : linesOf(shown)) EXPECT_LE(width(line), c.width) << line;
        EXPECT_EQ(withoutBreaksAndBlanks(shown), withoutBreaksAndBlanks(c.message));
    }
}

}  // namespace
}  // namespace varn::test
