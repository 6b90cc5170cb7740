#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace varn::demo {

// A plausible unit data file: 400 units with Japanese names of their types, varied types,
// weapons, hit rates, flags and nations, twelve nation names, a few empty slots and some bytes
// after the last record. The same seed gives the same bytes.
std::vector<std::uint8_t> makeDemoUnitFile(unsigned seed = 1);

// Writes a demo game folder: Unit.vz4, the UNIT picture folder and the delivered KWCFG.DAT
// naming the folder's Unit.vz4.
void writeDemoFolder(const std::filesystem::path& folder);

// Writes the UNIT folder of BMP pictures for the styles the units of file use.
void writeDemoPictures(const std::filesystem::path& folder, const std::vector<std::uint8_t>& file);

}  // namespace varn::demo
