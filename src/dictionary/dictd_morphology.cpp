/*
 * Produces candidate base forms of a word from WordNet's exception files and from fixed suffix
 * rules. The exception files are read once, on the first baseForms call, into a map from each
 * inflected form to its bases. baseForms puts a word's exception bases first, then adds every
 * noun, verb and adjective rule result. It then drops duplicates and the word itself.
 */
#include "dictionary/dictd_morphology.h"

#include <QFile>

namespace dictionary {

namespace {

struct SuffixRule {
    const char* ending;
    const char* replacement;
};

// WordNet's detachment rules, part of speech by part of speech.
constexpr SuffixRule kNounRules[] = {{"s", ""},      {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                                     {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
constexpr SuffixRule kVerbRules[] = {{"s", ""},   {"ies", "y"}, {"es", "e"},  {"es", ""},
                                     {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr SuffixRule kAdjectiveRules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

// Example: "boxes" with the noun rules gives "boxe" from "s" and "box" from "xes". The size test
// stops a word equal to an ending, such as "s", from giving an empty candidate.
template <size_t N>
void applyRules(const QString& word, const SuffixRule (&rules)[N], QStringList* out) {
    for (const SuffixRule& rule : rules) {
        const QString ending = QString::fromLatin1(rule.ending);
        if (word.size() > ending.size() && word.endsWith(ending))
            out->append(word.chopped(ending.size()) + QString::fromLatin1(rule.replacement));
    }
}

} // namespace

WordNetMorphology::WordNetMorphology(QString folder) : folder_(std::move(folder)) {}

void WordNetMorphology::loadExceptions() {
    // Set before anything is read, so a missing folder or an unreadable file is tried only once;
    // an empty folder leaves the map empty.
    loaded_ = true;
    if (folder_.isEmpty()) return;
    for (const char* pos : {"noun", "verb", "adj", "adv"}) {
        QFile file(folder_ + QLatin1Char('/') + QString::fromLatin1(pos) + QStringLiteral(".exc"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        while (!file.atEnd()) {
            QStringList parts =
                QString::fromUtf8(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Multi-word forms are written with underscores; the dictionary
            // spells them with spaces. A part that is only white space (the
            // line's end after a trailing space) is no form at all.
            for (QString& part : parts)
                part = part.trimmed().replace(QLatin1Char('_'), QLatin1Char(' '));
            parts.removeAll(QString());
            if (parts.size() < 2) continue;
            // The first form on the line is the key. The same form met again, on another line or
            // in another file, adds its bases to the same list.
            QStringList& bases = exceptions_[parts.first()];
            for (qsizetype i = 1; i < parts.size(); ++i)
                bases.append(parts[i]);
        }
    }
}

QStringList WordNetMorphology::baseForms(const QString& word) {
    if (!loaded_) loadExceptions();
    // Example: "flies" gives "flie" and "fly" from the noun rules, and "fli" as well from the verb
    // rules; removeDuplicates keeps first occurrences, so the result is flie, fly, fli. Adverbs
    // have no rule list and get only their exceptions.
    QStringList candidates = exceptions_.value(word);
    applyRules(word, kNounRules, &candidates);
    applyRules(word, kVerbRules, &candidates);
    applyRules(word, kAdjectiveRules, &candidates);
    candidates.removeDuplicates();
    candidates.removeAll(word);
    return candidates;
}

} // namespace dictionary
