#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace varn::test {

// Tables of cases for TEST_P: every case struct has a `name` made of letters and digits. CaseName
// makes it the name of the test, and a PrintTo in the struct,
//     friend void PrintTo(const Case& c, std::ostream* os) { printCaseName(c, os); }
// makes gtest show it wherever it would otherwise dump the struct's bytes (pointers included,
// which differ from run to run).
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

template <class Case>
void printCaseName(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace varn::test
