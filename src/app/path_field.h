#pragma once

#include <string>
#include <string_view>

namespace varn {

// The path field of the settings line ends at the first blank, and this system has no short
// (8.3) form of a path. A path is therefore written with every byte up to and including the
// blank, DEL, '%' and every byte from 0x80 on as %XX (upper-case hex), so the field is plain
// ASCII without blanks. Decoding turns every %XX with two hex digits back into its byte and keeps
// anything else as it is, so encodePathField(p) decodes to p for every byte string p.
std::string encodePathField(std::string_view pathBytes);
std::string decodePathField(std::string_view field);

}  // namespace varn
