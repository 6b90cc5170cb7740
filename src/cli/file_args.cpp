/*
 * Turns the words of a command line into options and file contents, and carries a command's result
 * to its output. parseArgs splits words into positionals and name/value pairs, and
 * parseCommandArgs wraps it for commands that want the refusal printed at once. The input
 * functions branch on "-": a named file goes to the file access functions, standard input goes
 * through readStdin, which applies the size limits itself. An output takes two calls in order,
 * chooseOutput first and writeOutput later with its result, because the file is fixed at the first
 * call.
 */
#include "cli/file_args.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

#include "cli/joined.h"
#include "unitfile/file_access.h"
#include "unitfile/interrupted_write.h"
#include "unitfile/path_text.h"
#include "unitfile/unit_file_io.h"

namespace varn::cli {
namespace {

constexpr const char* kStdinName = "標準入力";

Error stdinError(ErrorCode code, const std::string& reason) {
    return Error{code, joined({kStdinName, reason})};
}

// All of standard input, refused when it holds fewer than minSize or more than maxSize bytes.
Result<std::vector<std::uint8_t>> readStdin(std::istream& in, std::size_t minSize,
                                            std::size_t maxSize, bool head) {
    // With head set, the loop stops at maxSize bytes; otherwise it runs until the data is longer
    // than maxSize, so an endless input is cut off within one buffer of the limit.
    std::vector<std::uint8_t> data;
    char buffer[1 << 16];
    while (in && (head ? data.size() < maxSize : data.size() <= maxSize)) {
        // In head mode a read never asks for more than is still missing, which leaves the rest of
        // the stream to a later reader. For a limit of 70000 the first read asks for 65536 bytes
        // and the second for 4464.
        const std::size_t want =
            head ? std::min(sizeof buffer, maxSize - data.size()) : sizeof buffer;
        in.read(buffer, static_cast<std::streamsize>(want));
        // The last read is usually short and sets the fail bit, so gcount, not want, says how many
        // bytes of the buffer are valid.
        data.insert(data.end(), buffer, buffer + in.gcount());
    }
    // Only bad() is a failure here: end of input sets eof and fail, and that is how a normal read
    // ends.
    if (in.bad()) return stdinError(ErrorCode::ReadFailed, "を読めませんでした。");
    if (data.size() < minSize)
        return stdinError(
            ErrorCode::TooShort,
            joined({"が短すぎます（", std::to_string(data.size()), " バイト、必要なのは ",
                    std::to_string(minSize), " バイト以上）。"}));
    if (!head && data.size() > maxSize)
        return stdinError(ErrorCode::TooLarge, joined({"が大きすぎます（", std::to_string(maxSize),
                                                       " バイトを超えます）。"}));
    return data;
}

}  // namespace

// Scans to the end instead of stopping at the first match, which makes a repeated option's last
// value win. "--file=" yields an empty value, distinct from nothing for an absent option.
std::optional<std::string_view> ParsedArgs::value(std::string_view option) const {
    std::optional<std::string_view> found;
    for (const auto& [name, v] : options)
        if (name == option) found = v;
    return found;
}

std::optional<ParsedArgs> parseCommandArgs(std::span<const std::string_view> args,
                                           std::span<const std::string_view> valued,
                                           std::string_view command, Io& io) {
    auto parsed = parseArgs(args, valued);
    if (!parsed) {
        io.err << "varn-unit " << command << ": " << parsed.error().message << "\n";
        return std::nullopt;
    }
    return std::move(parsed.value());
}

// The result holds views into args, so the argument texts must outlive it. Switches without a
// value have to be removed beforehand, because a dash word missing from valued is refused.
Result<ParsedArgs> parseArgs(std::span<const std::string_view> args,
                             std::span<const std::string_view> valued) {
    ParsedArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // An empty word and a lone "-" are shorter than two characters and so count as positional.
        if (a.size() < 2 || a[0] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        // Only the first '=' splits: "--file=a=b" gives "--file" and "a=b". Without one, eq is
        // npos and substr takes the whole word as the name.
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        if (std::find(valued.begin(), valued.end(), name) == valued.end())
            return Error{ErrorCode::InvalidContent,
                         joined({"「", a, "」というオプションはありません。"})};
        if (eq != std::string_view::npos) {
            parsed.options.emplace_back(name, a.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like, so "-o -" gives the value "-". The
            // increment keeps it from being parsed again.
            parsed.options.emplace_back(name, args[++i]);
        } else {
            return Error{ErrorCode::InvalidContent,
                         joined({"オプション「", a, "」に値がありません。"})};
        }
    }
    return parsed;
}

bool isStdio(std::string_view name) {
    return name == "-";
}

Result<UnitFileImage> loadUnitInput(std::string_view name, Io& io, std::string_view command,
                                    CopyListing* listing) {
    if (!isStdio(name)) {
        // The warning does not stop the load; the file is still read below.
        if (const std::string warning = interruptedWriteWarning(pathFromText(name), listing);
            !warning.empty())
            io.err << "varn-unit " << command << ": " << warning << "\n";
        return loadUnitImage(pathFromText(name));
    }
    auto data = readStdin(io.in, kCompleteFileSize, kMaxUnitFileSize, false);
    if (!data) return data.error();
    return UnitFileImage{std::move(data.value())};
}

Result<std::vector<std::uint8_t>> readWholeInput(std::string_view name, std::istream& in,
                                                 std::size_t minSize, std::size_t maxSize) {
    if (!isStdio(name)) return readWholeFile(pathFromText(name), minSize, maxSize);
    return readStdin(in, minSize, maxSize, false);
}

Result<std::vector<std::uint8_t>> readInputPrefix(std::string_view name, std::istream& in,
                                                  std::size_t n) {
    if (!isStdio(name)) return readFilePrefix(pathFromText(name), n);
    // With n as both minimum and maximum the result is exactly n bytes or a TooShort error.
    return readStdin(in, n, n, true);
}

Output chooseOutput(std::string_view name) {
    // The file member stays empty for "-"; writeOutput tests the name first and never touches it
    // then.
    if (isStdio(name)) return Output{std::string(name), {}};
    return Output{std::string(name), chooseFileToWrite(pathFromText(name))};
}

Status writeOutput(const Output& output, std::ostream& out, std::span<const std::uint8_t> content) {
    if (!isStdio(output.name)) return writeChosenFile(output.file, content);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
    // Flushing before the test brings out errors that buffering would otherwise hide until after
    // success was reported.
    out.flush();
    if (!out) return Error{ErrorCode::WriteFailed, "標準出力に書き込めませんでした。"};
    return Ok{};
}

bool sameFile(std::string_view a, std::string_view b) {
    if (isStdio(a) || isStdio(b)) return false;
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined, such as an output
    // not yet created, compares as different.
    return std::filesystem::equivalent(pathFromText(a), pathFromText(b), ec);
}

}  // namespace varn::cli
