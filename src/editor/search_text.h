#pragma once

#include <string>
#include <string_view>

namespace varn {

// The form in which the unit table finds and orders texts (UTF-8 in, UTF-8 out), so that the
// forms a user types alike compare alike:
//   full-width ASCII and the ideographic space become ASCII (as NFKC makes them);
//   half-width katakana become full-width, a following voiced or semi-voiced mark joined to its
//   kana ("ｶﾞ" → "ガ"), as NFKC makes them; a combining mark after a full-width kana is joined too;
//   hiragana become katakana (kana case); ASCII letters become lower case.
// Every other character stays as it is. Ordering by this form puts Latin before kana in the
// order of the kana table (a voiced kana right after its plain one) and kanji in code order.
std::string searchForm(std::string_view utf8);

}  // namespace varn
