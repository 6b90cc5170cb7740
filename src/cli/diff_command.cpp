/*
 * Compares two unit data files and prints the differences in the chosen format; formatOption also
 * serves "dsb show". Arguments are settled before either file is read, and both files are loaded
 * before the first output.
 */
#include <array>
#include <ostream>

#include "cli/commands.h"
#include "cli/file_args.h"
#include "cli/image_diff.h"

namespace varn::cli {

// A missing option means "text". An empty result has already been reported under the given command
// name, so the caller just returns its status.
std::optional<DiffFormat> formatOption(const ParsedArgs& parsed, std::string_view command, Io& io) {
    const std::string_view name = parsed.value("--format").value_or("text");
    const auto format = diffFormatNamed(name);
    if (!format)
        io.err << "varn-unit " << command << ": 形式「" << name
               << "」は使えません（text、csv、json のどれか）。\n";
    return format;
}

int runDiff(const Args& args, Io& io) {
    static constexpr std::array<std::string_view, 1> kOptions = {"--format"};
    const auto parsed = parseCommandArgs(args, kOptions, "diff", io);
    if (!parsed) return kRefused;
    const auto& files = parsed.value().positional;
    if (files.size() != 2) {
        io.err << "使い方: varn-unit diff A B [--format text|csv|json]\n";
        return kRefused;
    }
    // Standard input can be read through once; a second read would find it at its end.
    if (isStdio(files[0]) && isStdio(files[1])) {
        io.err << "varn-unit diff: 標準入力 (-) から読めるのは一方だけです。\n";
        return kRefused;
    }
    const auto format = formatOption(parsed.value(), "diff", io);
    if (!format) return kRefused;
    auto a = loadUnitInput(files[0], io, "diff");
    if (!a) {
        io.err << "varn-unit diff: " << a.error().message << "\n";
        return kRefused;
    }
    auto b = loadUnitInput(files[1], io, "diff");
    if (!b) {
        io.err << "varn-unit diff: " << b.error().message << "\n";
        return kRefused;
    }
    const Comparison c = compareImages(a.value().bytes, b.value().bytes);
    writeComparison(io.out, c, *format, files[0], files[1]);
    // Differences are a result and not an error: 1, against 2 for refusals.
    return c.same() ? kSuccess : kDifferent;
}

}  // namespace varn::cli
