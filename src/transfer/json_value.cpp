/*
 * Turns a JSON text into a tree of JsonValue by recursive descent, and writes single strings back
 * as JSON. All parsing methods share one cursor: value() looks at the first character and hands
 * over to the method for that kind, and object() and array() call value() again for what they
 * hold. A method that meets bad input records a message and returns false, and each caller passes
 * the false up until document() turns it into an Error with the current line. The tree owns copies
 * of its texts, so it does not depend on the input afterwards.
 */
#include "transfer/json_value.h"

#include <charconv>
#include <unordered_set>

#include "unitfile/utf8.h"

namespace varn {

// A linear search in the order written. On a value that is not an object the parser leaves members
// empty, so the answer is nullptr and callers need not check the kind first. The pointer leads
// into this value and lasts only as long as its members stay unchanged.
const JsonValue* JsonValue::member(std::string_view name) const {
    for (const auto& [n, v] : members)
        if (n == name) return &v;
    return nullptr;
}

// from_chars stops at the first character that is no digit, so "1.0" and "1e3" leave end short of
// the text and are refused, as is a number too large for the type. "-0" is refused by its sign.
std::optional<unsigned long long> JsonValue::wholeNumber(unsigned long long max) const {
    if (kind != Kind::Number || text.empty() || text[0] == '-') return std::nullopt;
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v > max) return std::nullopt;
    return v;
}

namespace {

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    Result<JsonValue> document() {
        if (s_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        JsonValue v;
        if (!value(v, 0)) return failure();
        space();
        // The comma operator records the message first; failure() then builds the Error from it.
        if (at_ != s_.size()) return fail("値の後ろに余分な文字があります"), failure();
        return v;
    }

  private:
    std::string_view s_;
    std::size_t at_ = 0;
    // Only space() advances this. That is enough because a raw line break inside a string is
    // refused as a control character.
    std::size_t line_ = 1;
    std::size_t values_ = 0;
    std::string problem_;

    Error failure() const {
        return Error{ErrorCode::InvalidContent,
                     "JSON として読めません（" + std::to_string(line_) + " 行目: " + problem_ + "）"};
    }
    // Returns false so that a method can record its message and fail in one statement. The first
    // message is kept, which is the one nearest to the cause.
    bool fail(std::string why) {
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }

    void space() {
        while (at_ < s_.size()) {
            const char c = s_[at_];
            if (c == '\n') ++line_;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
            ++at_;
        }
    }

    // Checks only the word itself: in "truex" the x is left for the caller, which finds it where a
    // comma, a closing bracket or the end should be.
    bool literal(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) return fail("値がありません");
        at_ += word.size();
        return true;
    }

    // Leading whitespace is skipped before the line is noted, so v.line is where the value itself
    // starts.
    bool value(JsonValue& v, int depth) {
        space();
        // Counted before anything is stored, containers included, so the limit bounds the tree
        // while it grows.
        if (++values_ > kJsonMaxValues) return fail("値が多すぎます");
        // The outermost value has depth 0, so a value at depth 32 is still read and one at 33 is
        // refused. This also bounds the recursion on the stack.
        if (depth > kJsonMaxDepth) return fail("入れ子が深すぎます");
        v.line = line_;
        if (at_ >= s_.size()) return fail("値がありません");
        switch (s_[at_]) {
            case '{':
                return object(v, depth);
            case '[':
                return array(v, depth);
            case '"':
                v.kind = JsonValue::Kind::String;
                return string(v.text);
            case 't':
                v.kind = JsonValue::Kind::Bool;
                v.flag = true;
                return literal("true");
            case 'f':
                v.kind = JsonValue::Kind::Bool;
                return literal("false");
            case 'n':
                return literal("null");
            default:
                // Any other character comes here too; number() refuses it when no digit follows.
                v.kind = JsonValue::Kind::Number;
                return number(v.text);
        }
    }

    bool object(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Object;
        ++at_;
        space();
        // The empty object is settled here, so within the loop a name must follow each comma and
        // {"a":1,} is refused.
        if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
        // The names seen, looked up at once: an object of a million members is read in its time.
        std::unordered_set<std::string> names;
        for (;;) {
            space();
            if (at_ >= s_.size() || s_[at_] != '"') return fail("メンバー名がありません");
            std::string name;
            if (!string(name)) return false;
            if (!names.insert(name).second) return fail("メンバー「" + name + "」が二つあります");
            space();
            if (at_ >= s_.size() || s_[at_] != ':') return fail("「:」がありません");
            ++at_;
            JsonValue item;
            if (!value(item, depth + 1)) return false;
            v.members.push_back(JsonMember{std::move(name), std::move(item)});
            space();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
            return fail("「,」か「}」がありません");
        }
    }

    bool array(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Array;
        ++at_;
        space();
        if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
        for (;;) {
            JsonValue item;
            // In [1,] this call meets the bracket, takes it for a number and fails, which is how a
            // trailing comma is refused.
            if (!value(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
            space();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
            return fail("「,」か「]」がありません");
        }
    }

    bool number(std::string& out) {
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
            return at_ > from;
        };
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        // A leading zero stands alone: of "01" only the 0 is taken, and the caller then refuses
        // the 1.
        if (at_ < s_.size() && s_[at_] == '0')
            ++at_;
        else if (!digits())
            return fail("値がありません");
        if (at_ < s_.size() && s_[at_] == '.' && (++at_, !digits())) return fail("数値が途中です");
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (!digits()) return fail("数値が途中です");
        }
        // The text is kept as written and not converted, so no precision is lost here and
        // wholeNumber() decides later what it accepts.
        out.assign(s_.substr(start, at_ - start));
        return true;
    }

    bool hex4(char32_t& cp) {
        if (at_ + 4 > s_.size()) return fail("「\\u」の後ろに 16 進 4 桁がありません");
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[at_++];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return fail("「\\u」の後ろに 16 進 4 桁がありません");
            cp = cp * 16 + static_cast<char32_t>(d);
        }
        return true;
    }

    // One UTF-8 character of a string, copied; false for a byte sequence that is not UTF-8.
    bool utf8Character(std::string& out) {
        const auto b = static_cast<unsigned char>(s_[at_]);
        // The number of continuation bytes the first byte announces, or -1 when it cannot begin a
        // character.
        const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2
                         : (b & 0xF8) == 0xF0               ? 3
                                                            : -1;
        if (more < 0 || (more == 1 && b < 0xC2) || at_ + static_cast<std::size_t>(more) >= s_.size())
            return fail("文字列が UTF-8 ではありません");
        // The mask keeps the payload bits of the first byte: five, four or three for one, two or
        // three following bytes. E3 81 82 gives 3, then 3 * 64 + 1 = 193, then 193 * 64 + 2 =
        // 12354, which is U+3042.
        char32_t cp = more == 0 ? b : b & (0x3F >> more);
        for (int i = 1; i <= more; ++i) {
            const auto c = static_cast<unsigned char>(s_[at_ + static_cast<std::size_t>(i)]);
            if ((c & 0xC0) != 0x80) return fail("文字列が UTF-8 ではありません");
            cp = cp << 6 | (c & 0x3F);
        }
        // Refuses characters written longer than needed, surrogates and values above U+10FFFF. The
        // two-byte case was settled above by b < 0xC2.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("文字列が UTF-8 ではありません");
        out.append(s_.substr(at_, static_cast<std::size_t>(more) + 1));
        at_ += static_cast<std::size_t>(more) + 1;
        return true;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. The decoded
    // text is appended to out, so callers pass an empty string.
    bool string(std::string& out) {
        ++at_;
        for (;;) {
            if (at_ >= s_.size()) return fail("文字列が閉じていません");
            const char c = s_[at_];
            if (c == '"') return ++at_, true;
            if (static_cast<unsigned char>(c) < 0x20) return fail("文字列の中に制御文字があります");
            if (c != '\\') {
                if (!utf8Character(out)) return false;
                continue;
            }
            if (++at_ >= s_.size()) return fail("文字列が閉じていません");
            const char e = s_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    char32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("対のないサロゲートがあります");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        char32_t low = 0;
                        if (s_.substr(at_, 2) != "\\u") return fail("対のないサロゲートがあります");
                        at_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return fail("対のないサロゲートがあります");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return fail("文字列の中に不正な「\\」があります");
            }
        }
    }
};

}  // namespace

Result<JsonValue> parseJson(std::string_view text) {
    return Parser(text).document();
}

std::string jsonQuoted(std::string_view utf8) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : utf8) {
        // Compared as unsigned: where char is signed, the bytes of a multi-byte character would be
        // negative and pass for control characters.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace varn
