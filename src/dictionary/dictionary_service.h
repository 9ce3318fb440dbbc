#pragma once

#include <QString>
#include <QStringList>

namespace dictionary {

// Where the dictionary lives: a dictd database (index and data, .dict or
// .dict.dz) and the folder of WordNet's exception lists.
struct DictionaryPaths {
    QString index;
    QString data;
    QString morphology;
};

// Word definitions from an offline dictd database, read in this process.
class DictionaryService {
public:
    // The definition of the part of text from position (0: the first
    // character) of length characters (0 or less: the rest): every entry of
    // the dictionary for it as plain text, or an empty text when it has none.
    // A word with no entry of its own is looked up by its base forms ("ran"
    // gives "run"), and the text then says so.
    static QString TextDefinition(const QString& text, int position = 0, int length = 0);

    // Empty when the last TextDefinition could consult the dictionary;
    // otherwise what went wrong and what to install, for the user.
    static QString lastError();

    // The build's dictionary.
    static DictionaryPaths defaultPaths();
    // Looks words up in another dictionary from now on.
    static void usePaths(const DictionaryPaths& paths);
};

// The text shown for the entries found for word under the headword found.
QString formatDefinition(const QString& word, const QString& found, const QStringList& entries);

} // namespace dictionary
