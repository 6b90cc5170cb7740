#include "editor/message_lines.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace varn {
namespace {

// One character of the message: where its bytes are, and its code point.
struct Character {
    std::size_t begin, end;
    char32_t cp;
};

std::vector<Character> characters(std::string_view s) {
    std::vector<Character> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({i, std::min(i + n, s.size()), cp});
        i += n;
    }
    return out;
}

bool in(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

// Characters a line never starts with, and those it never ends with.
bool noStart(char32_t c) {
    return in(
        U"、。，．・：；？！ー―…‥」』）］｝〕〉》】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々ゝゞヽヾ〜～"
        U")]},.:;!?%",
        c);
}
bool noEnd(char32_t c) {
    return in(U"「『（［｛〔〈《【([{", c);
}
bool latin(char32_t c) {
    return c > U' ' && c < 0x7F;
}

bool breakAllowed(char32_t before, char32_t after) {
    if (noStart(after) || noEnd(before)) return false;
    if (latin(before) && latin(after)) return before == U'/' || before == U'\\';
    return true;
}

// The lines of one paragraph at width: a line ends at the last place it may break while it
// fits, or, where no such place fits, after the last character that fits. Blanks at a break
// belong to no line.
std::vector<std::string> paragraphLines(std::string_view text, int width,
                                        const TextWidth& measure) {
    const std::vector<Character> cs = characters(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    auto piece = [&](std::size_t from, std::size_t to) {
        while (to > from && cs[to - 1].cp == U' ') --to;
        return from == to ? std::string_view()
                          : text.substr(cs[from].begin, cs[to - 1].end - cs[from].begin);
    };
    while (start < cs.size()) {
        if (measure(piece(start, cs.size())) <= width) {
            lines.emplace_back(piece(start, cs.size()));
            break;
        }
        std::size_t fits = start + 1;  // at least one character to a line
        while (fits < cs.size() && measure(piece(start, fits + 1)) <= width) ++fits;
        std::size_t end = fits;
        while (end > start + 1 && !breakAllowed(cs[end - 1].cp, cs[end].cp)) --end;
        // A run with no place to break is broken where the line is full, rather than leave a
        // line nearly empty before it.
        if ((end == start + 1 && !breakAllowed(cs[start].cp, cs[start + 1].cp)) ||
            measure(piece(start, end)) < width / 2)
            end = fits;
        lines.emplace_back(piece(start, end));
        start = end;
        while (start < cs.size() && cs[start].cp == U' ') ++start;
    }
    return lines;
}

}  // namespace

std::string messageLines(std::string_view utf8, int width, const TextWidth& measure) {
    std::string out;
    for (std::size_t from = 0;;) {
        const std::size_t to = std::min(utf8.find('\n', from), utf8.size());
        const std::string_view paragraph = utf8.substr(from, to - from);
        std::vector<std::string> lines = paragraphLines(paragraph, width, measure);
        // The narrowest width that needs no more lines spreads them evenly.
        if (lines.size() > 1) {
            int low = 1;
            int high = width;
            while (low < high) {
                const int mid = low + (high - low) / 2;
                if (paragraphLines(paragraph, mid, measure).size() <= lines.size())
                    high = mid;
                else
                    low = mid + 1;
            }
            lines = paragraphLines(paragraph, low, measure);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += '\n';
            out += lines[i];
        }
        if (to == utf8.size()) break;
        out += '\n';
        from = to + 1;
    }
    return out;
}

}  // namespace varn
