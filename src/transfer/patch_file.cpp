/*
 * Makes, writes, reads, applies and merges patches, each a list of places in a unit data file with
 * the value before and after as text. valueAt() and storeValue() are the pair the rest stands on:
 * one reads a place as text, the other writes such a text back. makePatch() and readPatch() both
 * leave the entries sorted by placeBefore(), and changesByPlace() and with it mergePatches() need
 * that order. Fields and nation names are handled before single bytes, both when a patch is made
 * and when it is applied, because storing a text can also change a byte that is listed apart.
 */
#include "transfer/patch_file.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <tuple>

#include "transfer/image_comparison.h"
#include "transfer/json_value.h"
#include "unitfile/cell_text.h"
#include "unitfile/field_cells.h"
#include "unitfile/field_codec.h"
#include "unitfile/sha256.h"

namespace varn {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Kind = PatchPlace::Kind;

constexpr std::string_view kFormat = "varn-unit-patch";
// The highest version readPatch() accepts, and the one patchText() writes.
constexpr unsigned kVersion = 1;

// The position in the layout table, found by pointer subtraction, so def must point into
// recordLayout(). Places without a field get 0.
std::size_t fieldIndex(const FieldDef* def) {
    return def ? static_cast<std::size_t>(def - recordLayout().data()) : 0;
}

// Orders by kind, then unit or nation, then the field's position in the layout, then offset. Using
// the table position instead of the pointer itself makes the order the same in each run.
auto orderKey(const PatchPlace& p) {
    return std::make_tuple(static_cast<int>(p.kind), p.index, fieldIndex(p.field), p.offset);
}

// The whole text must be digits: a sign, a space or anything after the number is refused, and so
// is a value above max. Leading zeros pass, so "007" is 7.
std::optional<unsigned long> decimal(std::string_view s, unsigned long max) {
    unsigned long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v > max)
        return std::nullopt;
    return v;
}

// Where in the file the place's bytes begin, and how many it spans.
std::pair<std::size_t, std::size_t> span(const PatchPlace& p) {
    // Units and nations count from 1 and slots from 0, hence the - 1. A field spans its whole
    // record, not just its own bytes, because formatCell() and encodeField() take the record and
    // find the field by its definition.
    switch (p.kind) {
        case Kind::Field:
            return {recordOffset(p.index - 1), kRecordSize};
        case Kind::Nation:
            return {kNationSlotSize * static_cast<std::size_t>(p.index - 1), kNationSlotSize};
        case Kind::RecordByte:
            return {recordOffset(p.index - 1) + p.offset, 1};
        case Kind::HeaderByte:
        case Kind::TailByte:
            return {p.offset, 1};
    }
    return {0, 0};
}

// The value at a place as a patch writes it; nothing where the file is too short.
std::optional<std::string> valueAt(Bytes image, const PatchPlace& p) {
    const auto [at, size] = span(p);
    // Lets applyPatch() tell a place beyond the end from one that holds another value.
    if (at + size > image.size()) return std::nullopt;
    const Bytes bytes = image.subspan(at, size);
    switch (p.kind) {
        case Kind::Field:
            return formatCell(bytes, *p.field);
        case Kind::Nation:
            return escapeText(textField(bytes));
        default:
            return std::to_string(bytes[0]);
    }
}

// A text's bytes into a slot of a text field or a nation name: the bytes, then a NUL when they
// leave room for one; the rest of the slot keeps what it held.
bool storeText(std::span<std::uint8_t> slot, std::string_view cell) {
    // Everything is checked before the first byte is copied, so a refused cell leaves the slot
    // untouched. A NUL within the text is refused because the text would end there when read back.
    const auto bytes = unescapeText(cell);
    if (!bytes || bytes->size() > slot.size() || bytes->find('\0') != std::string::npos)
        return false;
    std::copy(bytes->begin(), bytes->end(), slot.begin());
    // A text that fills the slot exactly gets no NUL.
    if (bytes->size() < slot.size()) slot[bytes->size()] = 0;
    return true;
}

// Stores the value exactly as the file it came from held it: every stored code, not only those
// the window lists, and a text of all 41 bytes. False for a value the place cannot hold.
bool storeValue(std::span<std::uint8_t> image, const PatchPlace& p, std::string_view value) {
    const auto [at, size] = span(p);
    if (at + size > image.size()) return false;
    const std::span<std::uint8_t> bytes = image.subspan(at, size);
    if (p.kind == Kind::Nation) return storeText(bytes, value);
    if (p.kind != Kind::Field) {
        // Header, record and tail bytes are one byte each, written as a decimal from 0 to 255.
        const auto v = decimal(value, 255);
        if (v) bytes[0] = static_cast<std::uint8_t>(*v);
        return v.has_value();
    }
    const FieldDef& def = *p.field;
    switch (def.encoding) {
        case FieldEncoding::Text:
            return storeText(bytes.subspan(def.offset, kTextFieldSize), value);
        case FieldEncoding::Byte:
        case FieldEncoding::Word:
        case FieldEncoding::StyleCode: {
            const auto v = decimal(value, def.encoding == FieldEncoding::Byte ? 255 : 65535);
            if (!v) return false;
            const std::string text = std::to_string(*v);
            FieldValue fv;
            fv.number = static_cast<unsigned>(*v);
            fv.text = text;
            encodeField(bytes, def, fv);
            return true;
        }
        case FieldEncoding::UnitType:
        case FieldEncoding::RideType:
        case FieldEncoding::WeaponType: {
            // Written straight into the byte instead of through encodeField(), so that any code
            // from 0 to 255 can be stored.
            const auto v = decimal(value, 255);
            if (v) bytes[def.offset] = static_cast<std::uint8_t>(*v);
            return v.has_value();
        }
        case FieldEncoding::Bit: {
            // Only "0" and "1" are accepted.
            const auto v = decimal(value, 1);
            if (!v) return false;
            FieldValue fv;
            fv.flag = *v == 1;
            encodeField(bytes, def, fv);
            return true;
        }
    }
    return false;
}

// The name is looked up once and kept for later calls. An image too short to hold the record gives
// an empty name instead of an error, as the name only accompanies an entry.
std::string unitNameOf(Bytes image, int unit) {
    static const FieldDef* const name = fieldForKey("name");
    const std::size_t at = recordOffset(unit - 1);
    if (!name || at + kRecordSize > image.size()) return {};
    return formatCell(image.subspan(at, kRecordSize), *name);
}

// The reverse of span() for single bytes: names the place of file offset i. With a header of 256
// bytes and records of 471, offset 800 is 544 bytes into the records, so it is unit 544 / 471 + 1
// = 2, byte 544 % 471 = 73.
PatchPlace byteAt(std::size_t i) {
    PatchPlace p;
    if (i < kHeaderSize) {
        p.kind = Kind::HeaderByte;
        p.offset = i;
    } else if (i < kCompleteFileSize) {
        p.kind = Kind::RecordByte;
        p.index = static_cast<int>((i - kHeaderSize) / kRecordSize) + 1;
        p.offset = (i - kHeaderSize) % kRecordSize;
    } else {
        p.kind = Kind::TailByte;
        p.offset = i;
    }
    return p;
}

// These kinds have their values written as bare JSON numbers, and applyPatch() leaves them for its
// second pass.
bool isByte(Kind k) {
    return k == Kind::HeaderByte || k == Kind::RecordByte || k == Kind::TailByte;
}

// --- reading ---

struct EntryReader {
    std::size_t number;  // 1-based, for messages
    // The size the patch states for its original file, the upper bound for a tail_byte.
    std::size_t originalSize;
    // Refers into the parsed JSON tree, which must outlive the reader.
    const JsonValue& v;

    // Pass place only once it is complete: for a field the message reads the key through
    // place->field.
    Error refuse(const std::string& why, const PatchPlace* place = nullptr) const {
        std::string where = "entries の " + std::to_string(number) + " 件目";
        if (place && place->kind == Kind::Field)
            where += "（ユニット " + std::to_string(place->index) + "、" +
                     std::string(place->field->key) + "）";
        return Error{ErrorCode::InvalidContent, "パッチを読めません: " + where + ": " + why};
    }

    // A missing member and one that is no whole number up to max both give nothing, so one message
    // serves both.
    std::optional<unsigned long long> whole(std::string_view name, unsigned long long max) const {
        const JsonValue* m = v.member(name);
        return m ? m->wholeNumber(max) : std::nullopt;
    }

    // Works in three steps: the members present decide the kind, the kind decides which numbers
    // are needed and their ranges, and at last both values are tried out.
    Result<PatchEntry> read() const {
        if (v.kind != JsonValue::Kind::Object) return refuse("オブジェクトではありません");
        PatchEntry e;
        PatchPlace& p = e.place;
        const bool hasUnit = v.member("unit") != nullptr;
        // The first member found in this order decides, so an entry with both key and byte is a
        // field. The byte member counts only together with unit.
        if (v.member("key")) {
            p.kind = Kind::Field;
        } else if (v.member("nation")) {
            p.kind = Kind::Nation;
        } else if (v.member("header_byte")) {
            p.kind = Kind::HeaderByte;
        } else if (v.member("byte") && hasUnit) {
            p.kind = Kind::RecordByte;
        } else if (v.member("tail_byte")) {
            p.kind = Kind::TailByte;
        } else {
            return refuse("key、nation、header_byte、unit と byte、tail_byte のどれもありません");
        }
        if (p.kind == Kind::Field || p.kind == Kind::RecordByte) {
            // The upper bound is checked within whole(); 0 has to be refused here because units
            // count from 1.
            const auto unit = whole("unit", kUnitCount);
            if (!unit || *unit < 1) return refuse("unit は 1～400 の整数です");
            p.index = static_cast<int>(*unit);
        }
        switch (p.kind) {
            case Kind::Field: {
                const JsonValue* key = v.member("key");
                // The kind is checked so that a number, which also keeps its digits in text, is
                // not looked up as a key.
                p.field = key->kind == JsonValue::Kind::String ? fieldForKey(key->text) : nullptr;
                if (!p.field)
                    return refuse("key「" + key->text +
                                  "」はありません（キーは varn-unit fields で一覧できます）");
                break;
            }
            case Kind::Nation: {
                const auto n = whole("nation", kNationCount);
                if (!n || *n < 1) return refuse("nation は 1～12 の整数です");
                p.index = static_cast<int>(*n);
                break;
            }
            case Kind::HeaderByte: {
                const auto at = whole("header_byte", kHeaderSize - 1);
                if (!at) return refuse("header_byte は 0～255 の整数です");
                p.offset = *at;
                break;
            }
            case Kind::RecordByte: {
                const auto at = whole("byte", kRecordSize - 1);
                if (!at) return refuse("byte は 0～470 の整数です");
                p.offset = *at;
                break;
            }
            case Kind::TailByte: {
                // The guard for 0 keeps the subtraction from wrapping around to a huge limit. For
                // an original 10 bytes longer than the complete records, the offsets
                // kCompleteFileSize to kCompleteFileSize + 9 are accepted.
                const auto at = whole("tail_byte", originalSize == 0 ? 0 : originalSize - 1);
                if (!at || *at < kCompleteFileSize)
                    return refuse("tail_byte は 400 件のレコードの後ろ、元のファイルの中の位置です");
                p.offset = *at;
                break;
            }
        }
        // Every value is checked against a record that can hold it, so that a patch read is
        // one that can be applied.
        std::vector<std::uint8_t> scratch(std::max(kCompleteFileSize, p.offset + 1));
        // Both values go through the same checks, and the pointers let the loop fill e directly.
        // Only whether storeValue() accepts a value matters; what it leaves in scratch is thrown
        // away.
        for (auto [name, value] : {std::pair{"before", &e.before}, std::pair{"after", &e.after}}) {
            const JsonValue* m = v.member(name);
            if (!m) return refuse(std::string(name) + " がありません", &p);
            const bool number = isByte(p.kind);
            // Bytes must be JSON numbers and all other values strings, as patchText() writes them.
            // A number such as 1.5 or -1 passes here and is refused by storeValue().
            if (number ? m->kind != JsonValue::Kind::Number : m->kind != JsonValue::Kind::String)
                return refuse(std::string(name) + " は" + (number ? "数値" : "文字列") + "です", &p);
            *value = m->text;
            if (!storeValue(scratch, p, *value))
                return refuse(std::string(name) + " の値「" + *value + "」はここに入りません", &p);
        }
        return e;
    }
};

}  // namespace

// The one order for entries: the sorts in makePatch() and readPatch() and the merge in
// changesByPlace() have to agree on it.
bool placeBefore(const PatchPlace& a, const PatchPlace& b) {
    return orderKey(a) < orderKey(b);
}

// A short name for messages, with the unit or nation counted from 1 and offsets from 0.
std::string placeText(const PatchPlace& p) {
    switch (p.kind) {
        case Kind::Field:
            return "unit " + std::to_string(p.index) + " " + std::string(p.field->key);
        case Kind::Nation:
            return "nation " + std::to_string(p.index);
        case Kind::HeaderByte:
            return "header byte " + std::to_string(p.offset);
        case Kind::RecordByte:
            return "unit " + std::to_string(p.index) + " byte " + std::to_string(p.offset);
        case Kind::TailByte:
            return "tail byte " + std::to_string(p.offset);
    }
    return {};
}

std::optional<std::string> valueAtPlace(std::span<const std::uint8_t> image, const PatchPlace& place) {
    return valueAt(image, place);
}

// Size and hash together identify the original file; applyPatch() and mergePatches() compare them.
FileFingerprint fingerprintOf(std::span<const std::uint8_t> file) {
    return {file.size(), sha256Hex(file)};
}

// Compares in two rounds. The first takes the differing fields and nation names and stores them
// into a copy of the original; the second compares that copy with the modded file and lists each
// byte that still differs.
Result<Patch> makePatch(std::span<const std::uint8_t> original,
                        std::span<const std::uint8_t> modded) {
    // A patch replaces values in place and has no way to insert or remove bytes, so the sizes must
    // match.
    if (original.size() != modded.size())
        return Error{ErrorCode::InvalidContent,
                     "2 つのファイルの大きさが違います（" + std::to_string(original.size()) +
                         " バイトと " + std::to_string(modded.size()) + " バイト）"};
    if (original.size() < kCompleteFileSize)
        return Error{ErrorCode::TooShort, "400 件のレコードに満たないファイルです"};
    Patch patch;
    patch.original = fingerprintOf(original);
    // The fields and names that differ first; then whatever bytes still differ once those are
    // stored, so that the patch gives the modded file byte for byte.
    std::vector<std::uint8_t> applied(original.begin(), original.end());
    // The loop binds to a member of the returned Comparison, which keeps the whole temporary
    // alive. Reaching the list through a function that returns a reference would not.
    for (const Difference& d : compareImages(original, modded).differences) {
        PatchPlace p;
        if (d.place == Difference::Place::Field) {
            p.kind = Kind::Field;
            p.field = d.field;
        } else if (d.place == Difference::Place::Nation) {
            p.kind = Kind::Nation;
        } else {
            // Differing bytes are left out here, as the loop below finds them by itself.
            continue;
        }
        p.index = d.index;
        PatchEntry e{p, d.a, d.b, p.kind == Kind::Field ? unitNameOf(modded, d.index) : ""};
        // From here on the copy holds what applyPatch() will have after its first pass.
        storeValue(applied, p, e.after);
        patch.entries.push_back(std::move(e));
    }
    // The value before is taken from the copy, not from the original, since that is what
    // applyPatch() finds when it comes to the bytes. If a text "ABCD" becomes "AB", a NUL and "X",
    // storing "AB" leaves the D, and the entry for that byte reads 68 before and 88 after.
    for (std::size_t i = 0; i < applied.size(); ++i) {
        if (applied[i] == modded[i]) continue;
        const PatchPlace p = byteAt(i);
        patch.entries.push_back({p, std::to_string(applied[i]), std::to_string(modded[i]),
                                 p.kind == Kind::RecordByte ? unitNameOf(modded, p.index) : ""});
    }
    // Puts the byte entries in their place among the others by kind, unit and offset, the order
    // changesByPlace() needs.
    std::stable_sort(patch.entries.begin(), patch.entries.end(),
                     [](const PatchEntry& a, const PatchEntry& b) {
                         return placeBefore(a.place, b.place);
                     });
    return patch;
}

// Writes one entry per line, so that a patch can be read and compared as text. The name, label,
// before_text and after_text members are there for people; readPatch() does not look at them.
std::string patchText(const Patch& patch) {
    std::string out = "{\"format\": " + jsonQuoted(kFormat) +
                      ", \"version\": " + std::to_string(kVersion) +
                      ",\n\"original\": {\"size\": " + std::to_string(patch.original.size) +
                      ", \"sha256\": " + jsonQuoted(patch.original.sha256) + "},\n\"entries\": [";
    bool first = true;
    for (const PatchEntry& e : patch.entries) {
        const PatchPlace& p = e.place;
        // The separator goes before each entry, so none is left after the last, which parseJson()
        // would refuse. Without entries the result is an empty array.
        out += first ? "\n{" : ",\n{";
        first = false;
        const bool number = isByte(p.kind);
        // For these two kinds unit and name open the entry, which is why their cases below begin
        // with a comma and the others do not.
        if (p.kind == Kind::Field || p.kind == Kind::RecordByte) {
            out += "\"unit\": " + std::to_string(p.index) + ", \"name\": " + jsonQuoted(e.unitName);
        }
        switch (p.kind) {
            case Kind::Field:
                out += ", \"key\": " + jsonQuoted(p.field->key) +
                       ", \"label\": " + jsonQuoted(p.field->label);
                break;
            case Kind::Nation:
                out += "\"nation\": " + std::to_string(p.index);
                break;
            case Kind::HeaderByte:
                out += "\"header_byte\": " + std::to_string(p.offset);
                break;
            case Kind::RecordByte:
                out += ", \"byte\": " + std::to_string(p.offset);
                break;
            case Kind::TailByte:
                out += "\"tail_byte\": " + std::to_string(p.offset);
                break;
        }
        out += ", \"before\": " + (number ? e.before : jsonQuoted(e.before));
        out += ", \"after\": " + (number ? e.after : jsonQuoted(e.after));
        if (p.kind == Kind::Field && hasItemText(*p.field)) {
            // The item texts of a coded field's two codes, from a record holding each.
            std::vector<std::uint8_t> record(kRecordSize);
            // The code is put into its byte of an otherwise zeroed record, because
            // formatItemText() reads from a record. Both calls share the record, the second
            // overwriting the first code.
            const auto item = [&](const std::string& code) {
                const auto v = decimal(code, 255);
                record[p.field->offset] = static_cast<std::uint8_t>(v.value_or(0));
                return formatItemText(record, *p.field);
            };
            out += ", \"before_text\": " + jsonQuoted(item(e.before));
            out += ", \"after_text\": " + jsonQuoted(item(e.after));
        }
        out += "}";
    }
    out += "\n]}\n";
    return out;
}

// Checks from the outside in: size, JSON, format, version, original and then the entries. The
// first thing wrong ends the reading, so a returned Patch is complete, sorted and has no place
// twice.
Result<Patch> readPatch(std::string_view text) {
    // Checked before parsing, so that an oversized text is never expanded into a tree.
    if (text.size() > kMaxPatchFileSize)
        return Error{ErrorCode::TooLarge, "パッチが大きすぎます（64 MiB まで）"};
    auto parsed = parseJson(text);
    if (!parsed) return Error{ErrorCode::InvalidContent, "パッチを読めません: " + parsed.error().message};
    const JsonValue& root = parsed.value();
    const auto refuse = [](const std::string& why) {
        return Error{ErrorCode::InvalidContent, "パッチを読めません: " + why};
    };
    // Asking before the kind is checked does no harm: a value that is no object has no members.
    const JsonValue* format = root.member("format");
    if (root.kind != JsonValue::Kind::Object || !format || format->text != kFormat)
        return refuse("format が \"varn-unit-patch\" の JSON オブジェクトではありません");
    const JsonValue* version = root.member("version");
    const auto v = version ? version->wholeNumber(1'000'000) : std::nullopt;
    // Zero, a fraction or a missing version ends here, while a whole number above kVersion, such
    // as 2, gets the message about a newer version.
    if (!v || *v < 1) return refuse("version がありません");
    if (*v > kVersion)
        return refuse("新しい版 (version " + version->text + ") のパッチです。読めるのは version " +
                      std::to_string(kVersion) + " までです");
    Patch patch;
    const JsonValue* original = root.member("original");
    const JsonValue* size = original ? original->member("size") : nullptr;
    const JsonValue* hash = original ? original->member("sha256") : nullptr;
    // The size has to cover all 400 records, which the entry checks count on, and the hash must be
    // 64 lower-case hex digits; upper-case ones are refused.
    const auto n = size ? size->wholeNumber(kMaxPatchFileSize) : std::nullopt;
    if (!n || *n < kCompleteFileSize || !hash || hash->kind != JsonValue::Kind::String ||
        hash->text.size() != 64 ||
        hash->text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return refuse("original に元のファイルの size と sha256 (16 進 64 桁) がありません");
    patch.original = {static_cast<std::size_t>(*n), hash->text};
    const JsonValue* entries = root.member("entries");
    if (!entries || entries->kind != JsonValue::Kind::Array) return refuse("entries の配列がありません");
    for (std::size_t i = 0; i < entries->items.size(); ++i) {
        auto e = EntryReader{i + 1, patch.original.size, entries->items[i]}.read();
        if (!e) return e.error();
        patch.entries.push_back(std::move(e.value()));
    }
    // The file may list its entries in any order; sorting also puts equal places next to each
    // other for the check below.
    std::stable_sort(patch.entries.begin(), patch.entries.end(),
                     [](const PatchEntry& a, const PatchEntry& b) {
                         return placeBefore(a.place, b.place);
                     });
    // Two changes of one place would make the result depend on which is applied last, so the patch
    // is refused. Comparing neighbours is enough after the sort.
    for (std::size_t i = 1; i < patch.entries.size(); ++i)
        if (patch.entries[i].place == patch.entries[i - 1].place)
            return refuse("同じ場所 (" + placeText(patch.entries[i].place) +
                          ") の変更が二つあります");
    return patch;
}

// Works on a copy and returns it even when there are conflicts, so the caller has to look at
// conflicts and sameOriginal before using the image. A different original does not stop the work,
// since each entry is checked by its own value.
PatchApplication applyPatch(std::span<const std::uint8_t> image, const Patch& patch, bool force) {
    PatchApplication a;
    a.image.assign(image.begin(), image.end());
    a.sameOriginal = fingerprintOf(image) == patch.original;
    // Fields and names first: storing a text may move its NUL over a byte the patch lists apart.
    for (const bool bytes : {false, true}) {
        for (const PatchEntry& e : patch.entries) {
            if (isByte(e.place.kind) != bytes) continue;
            // Read from the copy being changed, so the second pass sees the bytes as the stored
            // texts left them, just as makePatch() recorded them.
            const auto found = valueAt(a.image, e.place);
            // A place that already holds the new value is neither a change nor a conflict.
            if (found && *found == e.after) continue;
            // For an entry from 10 to 20 where the file holds 15, the conflict is recorded with
            // 15, and 20 is stored only with force; the entry then counts as a change too. A place
            // beyond the end of the file cannot be forced.
            if (!found || *found != e.before) {
                a.conflicts.push_back({e, found.value_or("")});
                if (!force || !found) continue;
            }
            if (storeValue(a.image, e.place, e.after)) ++a.changed;
        }
    }
    return a;
}

// The answer is a patch's index, not a position in entries. The entries stand in patch order, so
// front is the earliest patch and back the latest. When all agree, the earliest is named whatever
// is preferred; otherwise, without a preference, there is no winner. At least one entry is needed.
std::optional<std::size_t> PlaceChanges::winner(MergeWinner prefer) const {
    if (alike || prefer == MergeWinner::Earlier) return entries.front().first;
    if (prefer == MergeWinner::Later) return entries.back().first;
    return std::nullopt;
}

// Each round finds the least place still waiting in any patch and collects the entries for it.
// With places 1 and 3 in one patch and 1 and 2 in another, the groups are 1 with both, then 2,
// then 3. An unsorted patch could split a place into two groups. The results point into the
// patches, which must outlive them.
std::vector<PlaceChanges> changesByPlace(std::span<const Patch> patches) {
    // The patches' entries are each in place order: they are merged as sorted runs.
    std::vector<std::size_t> next(patches.size(), 0);
    std::vector<PlaceChanges> places;
    for (;;) {
        const PatchPlace* least = nullptr;
        for (std::size_t i = 0; i < patches.size(); ++i)
            if (next[i] < patches[i].entries.size()) {
                const PatchPlace& p = patches[i].entries[next[i]].place;
                if (!least || placeBefore(p, *least)) least = &p;
            }
        if (!least) return places;
        PlaceChanges& c = places.emplace_back();
        const PatchPlace place = *least;
        for (std::size_t i = 0; i < patches.size(); ++i)
            if (next[i] < patches[i].entries.size() && patches[i].entries[next[i]].place == place) {
                // Taking an entry moves that patch forward. The patch that supplied the least
                // place always matches, so each round makes progress and the loop ends.
                const PatchEntry& e = patches[i].entries[next[i]++];
                // Comparing with the first entry is enough: if none differs from it, all are
                // equal.
                if (!c.entries.empty() && e.after != c.entries.front().second->after)
                    c.alike = false;
                c.entries.emplace_back(i, &e);
            }
    }
}

// Requires all patches to name the same original, as only then do their values before speak of the
// same file. No patches give an empty Merge.
Result<Merge> mergePatches(std::span<const Patch> patches, MergeWinner winner) {
    Merge m;
    if (patches.empty()) return m;
    m.merged.original = patches.front().original;
    for (std::size_t i = 1; i < patches.size(); ++i)
        if (!(patches[i].original == m.merged.original))
            return Error{ErrorCode::InvalidContent,
                         std::to_string(i + 1) + " 番目のパッチは、1 番目と別の元のファイルから"
                                                 "作られています。同じファイルから作ったパッチだけを"
                                                 "まとめられます"};
    for (const PlaceChanges& c : changesByPlace(patches)) {
        const PatchEntry& first = *c.entries.front().second;
        // A patch index, which has to be looked up among the entries because patches that do not
        // touch the place are absent: if only patches 1 and 3 do, the later one is 3 although
        // there are just two entries.
        const std::optional<std::size_t> won = c.winner(winner);
        if (won)
            for (const auto& [index, entry] : c.entries)
                if (index == *won) {
                    // Places come in order, so the merged patch is sorted like any other. A place
                    // without a winner gets no entry and appears only among the conflicts.
                    m.merged.entries.push_back(*entry);
                    break;
                }
        if (c.alike) continue;
        // Recorded even when a winner was chosen, so the caller can show what was overruled. The
        // value before is the one from the earliest patch that changes the place.
        MergeConflict conflict{first.place, first.before, {}, won.value_or(0)};
        for (const auto& [index, entry] : c.entries) conflict.values.emplace_back(index, entry->after);
        m.conflicts.push_back(std::move(conflict));
    }
    return m;
}

}  // namespace varn
