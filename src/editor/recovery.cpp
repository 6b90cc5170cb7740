// The journal of unwritten changes: offered back at the start of a writer, followed while the
// editor runs, removed after a write or a close, kept when the session ends.
#include <algorithm>

#include "app/settings_location.h"
#include "document/recovery_journal.h"
#include "editor/main_form.h"
#include "unitfile/code_tables.h"
#include "unitfile/file_access.h"
#include "unitfile/nation_names.h"

namespace varn {
namespace {

constexpr const char* kAskRecover = "前回、書き込まれなかった変更があります。復元しますか？";
constexpr const char* kAppendFailed =
    "\n変更の記録を書き込めません。このまま異常終了すると、書き込んでいない変更は失われます。";

// A free name beside the journal for a record kept aside; nothing when there is none.
std::optional<fs::path> freeAsideName(const fs::path& journal) {
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = journal;
        aside += ".";
        aside += std::to_string(n);
        if (!somethingExists(aside)) return aside;
    }
    return std::nullopt;
}

// Moves a journal that must not be replayed aside; nothing when it cannot.
std::optional<fs::path> keepAside(const fs::path& journal) {
    const auto aside = freeAsideName(journal);
    std::error_code ec;
    if (aside) fs::rename(journal, *aside, ec);
    return aside && !ec ? aside : std::nullopt;
}

// Copies a journal aside, the journal staying where it is; nothing when it cannot.
std::optional<fs::path> keepCopyAside(const fs::path& journal) {
    const auto aside = freeAsideName(journal);
    return aside && copyIfAbsent(journal, *aside) ? aside : std::nullopt;
}

// Before each file had its own journal, every file of a settings folder shared the journal
// named for the settings' own file: one left there for this file becomes this file's.
void adoptSharedJournal(const fs::path& journal, const FileStamp& onDisk,
                        const fs::path& settings) {
    if (settings.empty() || somethingExists(journal)) return;
    const fs::path shared = settings.parent_path() / kJournalFileName;
    if (shared == journal || !somethingExists(shared)) return;
    const auto read = readJournal(shared);
    if (!read || !journalMatches(read.value(), onDisk)) return;
    std::error_code ec;
    fs::rename(shared, journal, ec);
}

int changedUnits(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    int n = 0;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const auto off = recordOffset(unit);
        n += !std::equal(a.begin() + off, a.begin() + off + kRecordSize, b.begin() + off);
    }
    return n;
}

}  // namespace

void TVarn_Main::startJournal() {
    // Each file has its own journal: one opened in place of another follows its own.
    if (journal && journal->path() != journalPath) journal.reset();
    if (readOnly() || !document.loaded() || journal || journalPath.empty() ||
        !document.lastOnDisk())
        return;
    adoptSharedJournal(journalPath, *document.lastOnDisk(), settingsPath);
    std::optional<std::vector<std::uint8_t>> recovered;
    std::optional<NationNames> names;
    std::optional<UnconfirmedUnit> unconfirmed;
    std::uintmax_t resumeAt = 0;
    if (somethingExists(journalPath)) {
        auto read = readJournal(journalPath);
        const bool nothingWhole = read && read.value().damaged && read.value().entries.empty();
        if (!read || nothingWhole || !journalMatches(read.value(), *document.lastOnDisk())) {
            const auto aside = keepAside(journalPath);
            const std::string why =
                read && !nothingWhole
                    ? "前回、書き込まれなかった変更の記録がありますが、ユニットデータのファイルがその後変更されているため、復元しません。"
                    : "前回、書き込まれなかった変更の記録が壊れているため、復元できません。";
            if (!aside) {
                // The record stays where it is, and this run journals nothing rather than
                // replace it.
                platform_.error(why + std::string("\n記録「") + displayName(journalPath) +
                                "」をそのまま残します。今回の変更は記録されません。");
                return;
            }
            platform_.notice(why + std::string("\n記録は「") + displayName(*aside) +
                             "」として残しました。");
        } else {
            // The changes after a damaged entry cannot be replayed, but the record keeps them.
            if (read.value().damaged) {
                const auto copy = keepCopyAside(journalPath);
                platform_.notice(
                    std::string(
                        "前回、書き込まれなかった変更の記録は途中が壊れているため、壊れた所より前の変更だけを復元できます。") +
                    (copy ? "\n記録全体は「" + displayName(*copy) + "」として残しました。"
                          : "\n記録全体を別の名前で残すことができませんでした。"));
            }
            auto image = replayJournal(document.image().bytes, read.value().entries);
            names = replayedNames(read.value().entries);
            if (names == document.nationNames()) names.reset();
            unconfirmed = replayedUnconfirmed(read.value().entries);
            const int units = changedUnits(image, document.image().bytes);
            // Typing not confirmed is named too: a question that counts no unit would not be
            // taken for one that keeps work.
            const std::string typing =
                unconfirmed ? "、確定していない値のあるユニット: " +
                                  threeDigitCode(unconfirmed->unit + 1)
                            : std::string();
            if ((image != document.image().bytes || names || unconfirmed) &&
                platform_.askYesNo(std::string(kAskRecover) + "\n（変更のあるユニット: " +
                                   std::to_string(units) + typing + "）") == Answer::Yes) {
                recovered = std::move(image);
                resumeAt = read.value().wholeSize;
            } else {
                names.reset();
                unconfirmed.reset();
                std::error_code ec;
                fs::remove(journalPath, ec);
            }
        }
    }
    if (recovered) {
        {
            const auto step = document.beginStep("前回の変更の復元");
            document.replaceImage(UnitFileImage{std::move(*recovered)});
            if (names) document.renameNations(*names);
        }
        fillUnitList();
        // The values typed but not confirmed come back unconfirmed, in their unit.
        const int shown = unconfirmed ? unconfirmed->unit : 0;
        list("Uno").setIndex(shown);
        if (unconfirmed)
            showUnitAs(shown, unconfirmed->record);
        else
            showUnit(0);
    }
    journal = std::make_unique<RecoveryJournal>(document, journalPath);
    journal->onFailure = [this](const Error& e) { platform_.error(e.message + kAppendFailed); };
    if (recovered) {
        // Its whole entries give the recovered image; what follows them is cut.
        if (const Status resumed = journal->resume(resumeAt); !resumed)
            platform_.error(resumed.error().message + kAppendFailed);
        sendEditEvent(EditEvent::Restored);
        if (unconfirmed) sendEditEvent(EditEvent::Changed);
    }
}

std::optional<std::vector<std::uint8_t>> TVarn_Main::unconfirmedRecord() const {
    if (!pendingConfirm || showingUnit || readOnly() || !document.loaded()) return std::nullopt;
    const auto shown = document.record(currentUnit);
    std::vector<std::uint8_t> record(shown.begin(), shown.end());
    commitUnit(record);
    // Values that make the record it holds are nothing to keep.
    if (std::equal(record.begin(), record.end(), shown.begin())) return std::nullopt;
    return record;
}

void TVarn_Main::followUnconfirmed() {
    if (showingUnit || !document.loaded()) return;
    auto typed = unconfirmedRecord();
    if (journal)
        journal->noteUnconfirmed(typed ? std::optional<UnconfirmedUnit>({currentUnit, *typed})
                                       : std::nullopt);
    showChangeMarks();
}

void TVarn_Main::watchUnconfirmed() {
    for (const BoundField& f : bound_)
        f.control->observe([this](Aspect a, int) {
            if (a == Aspect::Text || a == Aspect::Checked || a == Aspect::Index)
                followUnconfirmed();
        });
}

void TVarn_Main::endSession() {
    // The journal keeps every change not written: the next start offers them back. The image
    // stays until the program ends, as a command under way may still read it.
    journal.reset();
    pendingConfirm = pendingWrite = false;
    saveSettings();
}

}  // namespace varn
