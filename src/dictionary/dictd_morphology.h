#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace dictionary {

// WordNet's morphology: the base forms an inflected word may come from, in
// the order they are worth trying. First the irregular forms of the exception
// lists (noun.exc, verb.exc, adj.exc, adv.exc: "inflected base..." lines),
// which must win over the regular rules ("was" is "be", never "wa"); then the
// suffix rules of nouns, verbs and adjectives.
class WordNetMorphology {
public:
    // Reads the exception lists of folder when they are first needed; a
    // missing list only leaves its irregular forms unknown.
    explicit WordNetMorphology(QString folder = {});

    // Candidate base forms of word, without duplicates and without word
    // itself.
    QStringList baseForms(const QString& word);

private:
    void loadExceptions();

    QString folder_;
    bool loaded_ = false;
    QHash<QString, QStringList> exceptions_; // all parts of speech, in list order
};

} // namespace dictionary
