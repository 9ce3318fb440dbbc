#pragma once

#include "platform/text_reader.h"

#include <QObject>
#include <QString>
#include <optional>

namespace navigation {

// The search of the open book: the string searched for, where the current
// hit lies, where Next looks next, how many hits the book holds and which of
// them is shown. The main window owns one and hands it the book field's text
// for each step; Find, Next and Previous follow its hitsChanged().
//
// Positions are 1-based characters of the book, as the search hands them
// around; 0 means nothing was found.
class FindController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int hitCount READ hitCount NOTIFY hitsChanged)
    Q_PROPERTY(int currentHit READ currentHit NOTIFY hitsChanged)
public:
    // Shorter strings would stop on nearly every word of a book.
    static constexpr int MinimumLength = 3;

    enum class FindResult { TooShort, NoMatch, Found };

    // Which way the user may step from the current hit.
    struct Steps {
        bool previous = false;
        bool next = false;
        friend bool operator==(const Steps&, const Steps&) = default;
    };

    explicit FindController(QObject* parent = nullptr);

    // The string of the last Find or Next; Previous steps back through its
    // hits.
    QString findText() const { return findText_; }
    // Where the current hit starts; 0 once a step found nothing.
    int hitPosition() const { return hitPosition_; }
    // Where the next forward search starts: one past the current hit.
    int nextSearchStart() const { return nextSearchStart_; }
    // Lets Next go on from position, such as a late hit reached without
    // stepping through all those before it; the hit numbers stay.
    void setNextSearchStart(int position) { nextSearchStart_ = position; }

    // How many times the last Find found its string, overlapping hits
    // counted apart; 0 when it found none and when nothing is searched.
    int hitCount() const { return hitCount_; }
    // Whether a Find has counted the hits since the search was cleared: "0
    // found" is news, no search at all is not.
    bool hasHitCount() const { return hasHitCount_; }
    // The number of the hit shown, 1 for the first; 0 when none is.
    int currentHit() const { return currentHit_; }

    // Counts every hit of what in book and goes to the first, wherever the
    // user is. A string too short leaves no search behind.
    FindResult find(const platform::TextReader& book, const QString& what);
    // The next hit of what after the current one; false, and nothing moves,
    // after the last: the search never wraps to the top.
    bool next(const platform::TextReader& book, const QString& what);
    // Back to an earlier hit of the last string searched; false, and nothing
    // moves, before the first.
    bool previous(const platform::TextReader& book);
    // Drops the search, as a new search string or a jump elsewhere does.
    void clear();

    // The steps the hits allow; nullopt where they leave the buttons as
    // they are.
    std::optional<Steps> allowedSteps() const;
    // The same for hit number currentHit of hitCount counted hits.
    static std::optional<Steps> stepsFor(int currentHit, int hitCount);

signals:
    // After every Find, successful step and clear, even when the numbers
    // come out the same, so that what follows them is set afresh each time.
    void hitsChanged();

private:
    QString findText_;
    int hitPosition_ = 0;
    int nextSearchStart_ = 1;
    int hitCount_ = 0;
    bool hasHitCount_ = false;
    int currentHit_ = 0;
};

} // namespace navigation
