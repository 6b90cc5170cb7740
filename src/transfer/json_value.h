#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unitfile/result.h"

namespace varn {

struct JsonMember;

// A JSON document read whole, for the project's own small JSON files (patches). Numbers keep the
// text they were written as; strings are UTF-8.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text;  // a string's UTF-8, or a number as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in the order written
    std::size_t line = 1;  // where the value starts, for messages

    // A member of an object, or nothing.
    const JsonValue* member(std::string_view name) const;
    // A number written as a whole number from 0 to max (no fraction, no exponent), or nothing.
    std::optional<unsigned long long> wholeNumber(unsigned long long max) const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// Limits that hold any input to a memory a desktop has before it is expanded: a longer text, more
// values or a deeper nesting is refused.
inline constexpr std::size_t kJsonMaxValues = 4'000'000;
inline constexpr int kJsonMaxDepth = 32;

// The whole text as one JSON value; refused, with a Japanese message naming the line, when it is
// not JSON (RFC 8259: one value, whitespace around it; a UTF-8 BOM before it is allowed), when a
// string is not UTF-8, an object names a member twice, or a limit above is passed.
Result<JsonValue> parseJson(std::string_view text);

// A UTF-8 text as a JSON string, quotes included: '"' and '\\' escaped, control characters as
// \u00XX, everything else as it is.
std::string jsonQuoted(std::string_view utf8);

}  // namespace varn
