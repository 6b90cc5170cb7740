#pragma once

namespace varn::test {

// Typing into the edit boxes of the main window, as every view of it must obey: the box's text
// before (UTF-8), where the caret stands, the characters typed one by one, and the text and
// caret after. The digit rules, the caps and a Japanese name.
struct TypingCase {
    const char* box;
    const char* start;  // UTF-8
    bool atFront;       // the caret at the start instead of the end
    const char* typed;
    const char* expected;
    int caret;
};

inline constexpr TypingCase kTypingCases[] = {
    {"Udef_high", "", false, "a", "", 0},        {"Udef_high", "12", false, "3", "12", 2},
    {"Udef_high", "12", true, "3", "31", 1},     {"Umove1", "", false, "１", "", 0},
    {"Umove1", "4", false, "１", "4", 1},        {"Skym1", "", false, "ab12", "12", 2},
    {"Uprice", "", false, "123456", "12345", 5}, {"Lod2", "9", false, "-5.", "95", 2},
    {"Uname", "", false, "歩兵A", "歩兵A", 3},
};

}  // namespace varn::test
