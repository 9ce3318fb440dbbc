#include "dictionary/dictionary_service.h"

#include "dictionary/dictd_database.h"
#include "dictionary/dictd_morphology.h"

#include <QFileInfo>
#include <memory>
#include <utility>

namespace dictionary {

namespace {

const QString kInstallHint = QStringLiteral("Install the WordNet dictionary (the packages "
                                            "\"dict-wn\" and \"wordnet-base\"), then try again.");

QString unreadable(const QString& detail) {
    return QStringLiteral("The dictionary could not be read (%1). ").arg(detail) + kInstallHint;
}

// WordNet's entries are wrapped for an 80-column terminal, with each sense
// starting on a line of its own and its continuation lines indented further.
// Joining the continuations lets the window wrap the text to its own width.
QString reflowEntry(const QString& entry) {
    QStringList out;
    qsizetype paragraphIndent = -1; // -1: the next line starts a paragraph
    const QStringList lines = entry.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' '))
            ++indent;
        if (line.trimmed().isEmpty()) {
            out.append(QString());
            paragraphIndent = -1;
        } else if (i > 1 && paragraphIndent >= 0 && indent > paragraphIndent) {
            out.last() += QLatin1Char(' ') + line.trimmed();
        } else {
            out.append(line.trimmed().isEmpty() ? QString() : line.left(indent) + line.trimmed());
            // The headword line stands alone.
            paragraphIndent = i == 0 ? -1 : indent;
        }
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    QString text = out.join(QLatin1Char('\n'));
    // WordNet marks cross-references with braces.
    text.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return text;
}

} // namespace

QString formatDefinition(const QString& word, const QString& found, const QStringList& entries) {
    if (entries.isEmpty()) return {};
    QStringList parts;
    if (found != word) parts.append(QStringLiteral("\"%1\" is a form of \"%2\".").arg(word, found));
    for (const QString& entry : entries)
        parts.append(reflowEntry(entry));
    return parts.join(QStringLiteral("\n\n"));
}

DictionaryService::DictionaryService(DictionaryPaths paths) : paths_(std::move(paths)) {}

DictionaryService::~DictionaryService() = default;

// Opens the database at the first look-up, and again after a failure, so a
// dictionary installed while the program runs is found.
DictdDatabase* DictionaryService::database() {
    if (db_) return db_.get();
    if (!QFileInfo::exists(paths_.index) || !QFileInfo::exists(paths_.data)) {
        lastError_ = QStringLiteral("No dictionary is installed, so words cannot be defined. ") +
                     kInstallHint;
        return nullptr;
    }
    QString error;
    db_ = DictdDatabase::open(paths_.index, paths_.data, &error);
    if (!db_) lastError_ = unreadable(error);
    return db_.get();
}

QString DictionaryService::textDefinition(const QString& text, int position, int length) {
    lastError_.clear();
    const QString word = text.mid(std::max(position, 0), length > 0 ? length : -1);
    if (word.isEmpty()) return {};
    DictdDatabase* db = database();
    if (!db) return {};
    QString error;
    QStringList entries;
    if (!db->define(word, &entries, &error)) {
        lastError_ = unreadable(error);
        return {};
    }
    if (!entries.isEmpty()) return formatDefinition(word, word, entries);
    if (!morphology_) morphology_ = std::make_unique<WordNetMorphology>(paths_.morphology);
    for (const QString& base : morphology_->baseForms(word.toLower())) {
        if (!db->define(base, &entries, &error)) {
            lastError_ = unreadable(error);
            return {};
        }
        if (!entries.isEmpty()) return formatDefinition(word, base, entries);
    }
    return {};
}

DictionaryPaths DictionaryService::defaultPaths() {
    return {QStringLiteral(PARLAVOX_DICT_INDEX), QStringLiteral(PARLAVOX_DICT_DATA),
            QStringLiteral(PARLAVOX_DICT_MORPHOLOGY)};
}

void DictionaryService::usePaths(const DictionaryPaths& paths) {
    paths_ = paths;
    db_.reset();
    morphology_.reset();
    lastError_.clear();
}

} // namespace dictionary
