#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace dictionary {

// Where the dictionary lives: a dictd database (index and data, .dict or
// .dict.dz) and the folder of WordNet's exception lists.
struct DictionaryPaths {
    QString index;
    QString data;
    QString morphology;
};

class DictdDatabase;
class WordNetMorphology;

// Word definitions from an offline dictd database, read in this process. The
// database is opened at the first look-up and kept open; after a failure it
// is tried again, so a dictionary installed while the program runs is found.
// The main window owns the program's one service.
class DictionaryService {
public:
    explicit DictionaryService(DictionaryPaths paths = defaultPaths());
    ~DictionaryService();
    DictionaryService(const DictionaryService&) = delete;
    DictionaryService& operator=(const DictionaryService&) = delete;

    // The definition of the part of text from position (0: the first
    // character) of length characters (0 or less: the rest): every entry of
    // the dictionary for it as plain text, or an empty text when it has none.
    // A word with no entry of its own is looked up by its base forms ("ran"
    // gives "run"), and the text then says so.
    QString textDefinition(const QString& text, int position = 0, int length = 0);

    // Empty when the last textDefinition could consult the dictionary;
    // otherwise what went wrong and what to install, for the user.
    QString lastError() const { return lastError_; }

    // The build's dictionary.
    static DictionaryPaths defaultPaths();
    // Looks words up in another dictionary from now on.
    void usePaths(const DictionaryPaths& paths);

private:
    DictdDatabase* database();

    DictionaryPaths paths_;
    std::unique_ptr<DictdDatabase> db_;
    std::unique_ptr<WordNetMorphology> morphology_;
    QString lastError_;
};

// The text shown for the entries found for word under the headword found.
QString formatDefinition(const QString& word, const QString& found, const QStringList& entries);

} // namespace dictionary
