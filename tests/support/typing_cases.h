#pragma once

namespace varn::test {

// Typing into the edit boxes of the main window, as every view of it must obey: the box's text
// before (UTF-8), where the caret stands, the characters typed one by one, and the text and
// caret after. The digit rules, the caps, full-width digits, refused characters that change
// nothing, and a Japanese name.
struct TypingCase {
    const char* box;
    const char* start;  // UTF-8
    int at;             // where the caret stands before the typing; -1 for the end
    const char* typed;
    const char* expected;
    int caret;
};

inline constexpr TypingCase kTypingCases[] = {
    {"Udef_high", "", -1, "a", "", 0},    {"Udef_high", "12", -1, "3", "12", 2},
    {"Udef_high", "12", 0, "3", "31", 1}, {"Umove1", "", -1, "１", "1", 1},
    {"Umove1", "4", -1, "１", "41", 2},   {"Uprice", "", -1, "１２３", "123", 3},
    {"Skym1", "", -1, "ab12", "12", 2},   {"Uprice", "", -1, "123456", "12345", 5},
    {"Lod2", "9", -1, "-5.", "95", 2},    {"Uhp", "15", 1, "a", "15", 1},
    {"Uhp", "15", 1, "ａ", "15", 1},      {"Uname", "", -1, "歩兵A", "歩兵A", 3},
};

}  // namespace varn::test
