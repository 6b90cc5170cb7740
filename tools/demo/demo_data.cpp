#include "demo/demo_data.h"

#include "unitfile/record_layout.h"

namespace varn::demo {

std::vector<std::uint8_t> makeDemoUnitFile(unsigned) { return std::vector<std::uint8_t>(kCompleteFileSize); }
void writeDemoFolder(const std::filesystem::path&) {}

}  // namespace varn::demo
