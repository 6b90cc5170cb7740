/*
 * Presents a folder with names that are not UTF-8 through a temporary folder of symbolic links
 * with readable names. The constructor makes the links and records each displayed name with its
 * real one in entries_. shownName and real then translate in opposite directions through that map.
 * When no alias is made, aliasRoot_ stays empty and real returns the chosen path untranslated.
 */
#include "qt/folder_alias.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "unitfile/sjis_codec.h"

namespace varn {

namespace fs = std::filesystem;

namespace {

bool isUtf8(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The text itself is not used; decoding is what sets the error flag.
    const QString decoded =
        utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !utf8.hasError();
}

}  // namespace

QString pathText(const fs::path& p) {
    const std::string& bytes = p.native();
    if (isUtf8(bytes)) return QString::fromStdString(bytes);
    const std::string sjis = decodeSjis(bytes);
    // These three bytes are U+FFFD, the replacement character, so finding them rejects the
    // Shift-JIS reading. The bytes 83 65 are not UTF-8 but read as テ here.
    if (sjis.find("\xEF\xBF\xBD") == std::string::npos) return QString::fromStdString(sjis);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

FolderAlias::FolderAlias(const fs::path& folder) : folder_(folder) {
    shown_ = pathText(folder);
    // The folder is listed once: its entries' names decide whether an alias is needed, and are
    // linked into it.
    std::error_code ec;
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(folder, ec)) entries.push_back(e.path().filename());
    if (isUtf8(folder.native()) &&
        std::all_of(entries.begin(), entries.end(),
                    [](const fs::path& e) { return isUtf8(e.native()); }))
        return;
    // mkdtemp writes the final name over the six X characters in place. If it fails, shown_ keeps
    // the folder's own text and no alias is used.
    std::string pattern = (fs::temp_directory_path(ec) / "varn-editor-XXXXXX").native();
    if (ec || !::mkdtemp(pattern.data())) return;
    // From here on the destructor removes the temporary folder, even if a later step fails.
    aliasRoot_ = pattern;
    QString name = pathText(folder.filename());
    // The name must be a single path component, so an empty one, as from a path ending in a slash,
    // is replaced.
    if (name.isEmpty() || name.contains(u'/')) name = QStringLiteral("folder");
    const fs::path alias = aliasRoot_ / QFile::encodeName(name).toStdString();
    fs::create_directory(alias, ec);
    for (const fs::path& entry : entries) {
        QString shownEntry = pathText(entry);
        // Two names may read alike; the later one is told apart by a number.
        for (int n = 2; entries_.count(shownEntry); ++n)
            shownEntry = pathText(entry) + QStringLiteral(" (%1)").arg(n);
        std::error_code linkError;
        fs::create_symlink(folder / entry, alias / QFile::encodeName(shownEntry).toStdString(),
                           linkError);
        // Only entries whose link exists are recorded.
        if (!linkError) entries_[shownEntry] = entry;
    }
    shown_ = QFile::decodeName(QByteArray::fromStdString(alias.native()));
}

FolderAlias::~FolderAlias() {
    std::error_code ec;
    if (!aliasRoot_.empty()) fs::remove_all(aliasRoot_, ec);  // the links, never what they name
}

QString FolderAlias::shownName(const fs::path& entry) const {
    // The map is keyed by displayed name, so finding a real name takes a search through it.
    for (const auto& [shown, real] : entries_)
        if (real == entry) return shown;
    return pathText(entry);
}

fs::path FolderAlias::real(const QString& chosen) const {
    const fs::path given = QFile::encodeName(chosen).toStdString();
    if (aliasRoot_.empty()) return given;
    // The slash keeps a sibling whose name merely begins the same from matching.
    const QString prefix = shown_ + u'/';
    if (!chosen.startsWith(prefix)) return given;
    const QString rest = chosen.mid(prefix.size());
    // Only the first component is a link with a changed name; what follows is inside the real
    // folder. For "テ/sub/a.bmp", テ is looked up and "sub/a.bmp" is appended.
    const QString first = rest.section(u'/', 0, 0);
    const QString after = rest.section(u'/', 1);
    const auto found = entries_.find(first);
    // A name without a link, such as a new file's, goes into the real folder as encoded.
    fs::path out =
        folder_ / (found != entries_.end() ? found->second
                                           : fs::path(QFile::encodeName(first).toStdString()));
    if (!after.isEmpty()) out /= QFile::encodeName(after).toStdString();
    return out;
}

}  // namespace varn
