#include "demo/demo_data.h"

namespace varn::demo {

void writeDemoPictures(const std::filesystem::path&, const std::vector<std::uint8_t>&) {}

}  // namespace varn::demo
