#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace varn {

// The path field of the settings line: the reader ends it at the first blank, so the path is
// written in a form without blanks, one per system.
//
// Windows (path_field_windows.cpp): the short (8.3) form of the path, in code page 932, as the
// system gives it for an existing file; empty when it gives none (a file that does not exist).
// Decoding takes the field's CP932 text as it is.
//
// Elsewhere (path_field_posix.cpp) there is no short form, so every byte up to and including the
// blank, DEL, '%' and every byte from 0x80 on is written as %XX (upper-case hex), and the field is
// plain ASCII without blanks. Decoding turns every %XX with two hex digits back into its byte and
// keeps anything else as it is, so encodePathField(p) decodes to p for every byte string p.
//
// Paths are UTF-8 texts on Windows and the path's own bytes elsewhere.
std::string encodePathField(std::string_view path);
std::string decodePathField(std::string_view field);
// The field of a settings file saved as UTF-8 with a byte order mark (as Notepad saves it): its
// text is UTF-8, %XX decoded as above elsewhere; on Windows a field that is not UTF-8 gives an
// empty path.
std::string decodeUtf8PathField(std::string_view field);

// A path as people read it: on Windows the long form of an existing file's path, each short (8.3)
// name the settings field gave spelled out; elsewhere, and for a path the system cannot expand,
// the path itself.
std::filesystem::path longPathForm(const std::filesystem::path& path);

}  // namespace varn
