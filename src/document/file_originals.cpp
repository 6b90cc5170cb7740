/*
 * Ties each data file to its original and its journal through a small text record in the settings
 * folder. storedFileName turns a path into the name, keyOf hashes that name into the record's file
 * name, and the record then says which original and journal to use. claimSettingsBackup is meant
 * to run at a start, before findOriginal loads the file, since the first of them to write a record
 * settles which names the file gets. Size and hash of the bytes last seen are kept in the record,
 * so findOriginal can tell that the file changed in between, and rememberSeen renews them after a
 * write.
 */
#include "document/file_originals.h"

#include <cstdio>
#include <system_error>

#include "app/settings_location.h"
#include "document/content_hash.h"
#include "unitfile/file_access.h"
#include "unitfile/path_text.h"
#include "unitfile/unit_file_io.h"

namespace varn {
namespace {

namespace fs = std::filesystem;

// A record is a few lines; anything longer is no record of ours.
constexpr std::size_t kRecordReadLimit = 256 * 1024;

struct Record {
    std::string file;
    std::string original;
    std::string journal;
    std::size_t seenSize = 0;
    std::uint64_t seenHash = 0;

    // Zero for both means not known. An empty file is not mistaken for that, because the hash of
    // no bytes is the nonzero start value of contentHash.
    bool seenKnown() const { return seenSize != 0 || seenHash != 0; }
};

// Different spellings of one path must give one name, or the file would get a second key and a
// second original. weakly_canonical also takes a path whose last parts do not exist; when it
// fails, the absolute path serves.
fs::path canonicalOf(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    if (ec) c = fs::absolute(p, ec);
    return c.lexically_normal();
}

std::string hex16(std::uint64_t v) {
    // Sixteen digits and the terminating null; the zero padding keeps every key the length ownName
    // checks for.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string keyOf(const std::string& name) {
    return hex16(contentHash(std::span(reinterpret_cast<const std::uint8_t*>(name.data()),
                                       name.size())));
}

fs::path recordPath(const fs::path& folder, const std::string& name) {
    return folder / ("UNIT_VZ4." + keyOf(name) + ".INF");
}

// Keeps a name on one line of the record whatever bytes it holds: a space becomes %20, a newline
// %0A and the percent sign itself %25, so that decodeName gets the same bytes back.
std::string encodeName(const std::string& name) {
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > ' ' && c <= '~' && c != '%') {
            out += ch;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> decodeName(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in "%4" i + 2 equals the size and the name is refused, while
        // "%41" passes and gives "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// One of the names originals and journals are given in the settings folder ("UNIT_VZ4.BAK",
// "UNIT_VZ4.<key>.JNL", …): a record, which anyone who may write the folder can write, never
// points at another file (the settings, or the data file in a game folder).
bool ownName(const std::string& name, std::string_view extension) {
    constexpr std::string_view kStem = "UNIT_VZ4.";
    constexpr std::size_t kKey = 16;
    if (!name.starts_with(kStem) || !name.ends_with(extension)) return false;
    // The dot before the extension. For "UNIT_VZ4.BAK" it is 12 - 3 - 1 = 8, the stem's own dot,
    // so there is no key; with a key it is 9 + 16 = 25, and the characters from 9 up to it must
    // all be lowercase hex digits.
    const std::size_t dot = name.size() - extension.size() - 1;
    if (name[dot] != '.') return false;
    // "UNIT_VZ4." then nothing or a key, then the extension.
    return dot + 1 == kStem.size() ||
           (dot == kStem.size() + kKey &&
            name.find_first_not_of("0123456789abcdef", kStem.size()) == dot);
}

// The heading must be the first line; after it the order is free, and unknown keys and lines
// without '=' are passed over. If a key is repeated the last line counts, for its value and for
// whether the name is accepted. Without a file, an original and a journal there is no record.
std::optional<Record> parseRecord(std::string_view text) {
    Record r;
    bool heading = false, file = false, original = false, journal = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!heading) {
            if (line != kOriginalRecordHeading) return std::nullopt;
            heading = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "file") {
            const auto name = decodeName(value);
            if (!name) return std::nullopt;
            r.file = *name;
            file = true;
        } else if (key == "original") {
            r.original = std::string(value);
            original = ownName(r.original, "BAK");
        } else if (key == "journal") {
            r.journal = std::string(value);
            journal = ownName(r.journal, "JNL");
        } else if (key == "seen") {
            unsigned long long size = 0, hash = 0;
            // A seen line that does not parse costs only the knowledge of what was last seen; the
            // record still leads to the original.
            if (std::sscanf(std::string(value).c_str(), "%llu,%llx", &size, &hash) == 2) {
                r.seenSize = static_cast<std::size_t>(size);
                r.seenHash = hash;
            }
        }
    }
    if (!heading || !file || !original || !journal) return std::nullopt;
    return r;
}

std::string formatRecord(const Record& r) {
    return std::string(kOriginalRecordHeading) + "\nfile=" + encodeName(r.file) +
           "\noriginal=" + r.original + "\njournal=" + r.journal +
           "\nseen=" + std::to_string(r.seenSize) + "," + hex16(r.seenHash) + "\n";
}

std::optional<Record> readRecordAt(const fs::path& path) {
    // One byte more than the limit is asked for, so that a file of exactly the limit can be told
    // from a longer one.
    auto head = readFileHead(path, kRecordReadLimit + 1);
    if (!head || head.value().size() > kRecordReadLimit) return std::nullopt;
    return parseRecord(
        std::string_view(reinterpret_cast<const char*>(head.value().data()), head.value().size()));
}

// The record of the file known by name; nothing when there is none or it names another file.
std::optional<Record> readRecord(const fs::path& folder, const std::string& name) {
    auto r = readRecordAt(recordPath(folder, name));
    // The file name holds only a 64-bit hash, which two names could share, so the full name inside
    // the record decides.
    if (!r || r->file != name) return std::nullopt;
    return r;
}

// Written whole or not at all, so that several editors of one settings folder never leave a
// torn record; a failure only means the next start makes the record again.
void writeRecord(const fs::path& folder, const Record& r) {
    const std::string text = formatRecord(r);
    (void)writeOwnFile(recordPath(folder, r.file),
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// True when some file's record names the settings' backup as its original.
bool backupOwned(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = textOfPath(it->path().filename());
        if (name.rfind("UNIT_VZ4.", 0) != 0 || name.size() < 4 ||
            name.compare(name.size() - 4, 4, ".INF") != 0)
            continue;
        const auto r = readRecordAt(it->path());
        if (r && r->original == kBackupFileName) return true;
    }
    return false;
}

void setSeen(Record& r, std::span<const std::uint8_t> bytes) {
    r.seenSize = bytes.size();
    r.seenHash = contentHash(bytes);
}

}  // namespace

std::string storedFileName(const fs::path& folder, const fs::path& dataFile) {
    const fs::path file = canonicalOf(dataFile);
    const fs::path relative = file.lexically_relative(canonicalOf(folder));
    // With the folder /g, /g/data/u.bin becomes "data/u.bin", while /h/u.bin would be "../h/u.bin"
    // and so keeps its full path.
    if (!relative.empty() && relative.is_relative() && *relative.begin() != "..")
        return textOfPath(relative.generic_u8string());
    return textOfPath(file);
}

// The name of the backup is given to one file only. An existing backup that no record names is
// taken over with nothing known as seen, so findOriginal does not report a change on the first
// load.
void claimSettingsBackup(const fs::path& folder, const fs::path& dataFile) {
    const std::string name = storedFileName(folder, dataFile);
    if (readRecord(folder, name)) return;
    const fs::path backup = folder / kBackupFileName;
    Record r{name, kBackupFileName, kJournalFileName};
    if (!somethingExists(backup)) {
        // Only a file the load would accept is copied: a backup of anything else helps no one,
        // and one of a huge file would fill the disk.
        if (!hasLoadableSize(dataFile) || !copyIfAbsent(dataFile, backup)) return;
        // Read back from the copy, so size and hash describe the very bytes that were kept as the
        // original.
        if (auto copied = readWholeFile(backup, 0, kMaxUnitFileSize)) setSeen(r, copied.value());
    } else if (backupOwned(folder)) {
        return;
    }
    writeRecord(folder, r);
}

Result<FileOriginal> findOriginal(const fs::path& folder, const fs::path& dataFile,
                                  std::span<const std::uint8_t> loaded, bool remember) {
    const std::string name = storedFileName(folder, dataFile);
    if (auto r = readRecord(folder, name)) {
        FileOriginal found{folder / pathFromText(r->original), folder / pathFromText(r->journal)};
        const bool same = r->seenSize == loaded.size() && r->seenHash == contentHash(loaded);
        // Compared before setSeen overwrites the old values below. An unknown seen never counts as
        // a change, and a record that already matches is not written again.
        found.changedSinceSeen = r->seenKnown() && !same;
        if (remember && !same) {
            setSeen(*r, loaded);
            writeRecord(folder, *r);
        }
        return found;
    }
    const std::string key = keyOf(name);
    Record r{name, "UNIT_VZ4." + key + ".BAK", "UNIT_VZ4." + key + ".JNL"};
    const fs::path original = folder / pathFromText(r.original);
    // An original left without its record (the record could not be written) is still the one.
    if (!somethingExists(original)) {
        // The original comes before the record: if it cannot be made, no record is left naming a
        // file that is not there.
        const Status made = writeOwnFile(original, loaded);
        if (!made) return made.error();
    }
    if (remember) setSeen(r, loaded);
    writeRecord(folder, r);
    return FileOriginal{original, folder / pathFromText(r.journal)};
}

Result<std::vector<std::uint8_t>> readOriginal(const fs::path& original, std::size_t size) {
    auto read = readWholeFile(original, 0, kMaxUnitFileSize);
    if (!read) return read.error();
    if (read.value().size() != size)
        return Error{ErrorCode::InvalidContent,
                     "元の値のファイル「" + displayName(original) + "」は " +
                         std::to_string(read.value().size()) + " バイトで、ユニットデータの " +
                         std::to_string(size) + " バイトと大きさが違います。"};
    return read;
}

void rememberSeen(const fs::path& folder, const fs::path& dataFile,
                  std::span<const std::uint8_t> written) {
    // A file without a record is left alone; findOriginal makes one when the file is loaded.
    auto r = readRecord(folder, storedFileName(folder, dataFile));
    if (!r) return;
    setSeen(*r, written);
    writeRecord(folder, *r);
}

}  // namespace varn
