#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace varn::cli {

// The parts one after another: messages built without chains of operator+ on temporaries.
inline std::string joined(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string s;
    s.reserve(size);
    for (std::string_view p : parts) s.append(p);
    return s;
}

}  // namespace varn::cli
