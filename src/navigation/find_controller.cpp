#include "navigation/find_controller.h"

#include "navigation/search_core.h"

namespace navigation {

FindController::FindController(QObject* parent) : QObject(parent) {}

FindController::FindResult FindController::find(const platform::TextReader& book,
                                                const QString& what) {
    // Find always starts over at the top of the book.
    findText_ = what;
    nextSearchStart_ = 1;
    currentHit_ = 0;
    if (what.size() < MinimumLength) {
        hitPosition_ = 0;
        hitCount_ = 0;
        hasHitCount_ = false;
        emit hitsChanged();
        return FindResult::TooShort;
    }
    hitCount_ = search::countHits(book, what);
    hasHitCount_ = true;
    hitPosition_ = search::findFrom(book, what, nextSearchStart_);
    if (hitPosition_ > 0) {
        nextSearchStart_ = hitPosition_ + 1;
        currentHit_ = 1;
    }
    emit hitsChanged();
    return hitPosition_ > 0 ? FindResult::Found : FindResult::NoMatch;
}

bool FindController::next(const platform::TextReader& book, const QString& what) {
    findText_ = what;
    hitPosition_ = search::findFrom(book, findText_, nextSearchStart_);
    if (hitPosition_ == 0) return false;
    // One past the hit's start, so that a hit overlapping this one is the
    // next one found.
    nextSearchStart_ = hitPosition_ + 1;
    currentHit_ += 1;
    emit hitsChanged();
    return true;
}

bool FindController::previous(const platform::TextReader& book) {
    hitPosition_ = search::previousFrom(book, findText_, nextSearchStart_);
    if (hitPosition_ == 0) return false;
    nextSearchStart_ = hitPosition_ + 1;
    currentHit_ -= 1;
    emit hitsChanged();
    return true;
}

void FindController::clear() {
    findText_.clear();
    hitPosition_ = 0;
    nextSearchStart_ = 1;
    hitCount_ = 0;
    hasHitCount_ = false;
    currentHit_ = 0;
    emit hitsChanged();
}

std::optional<FindController::Steps> FindController::allowedSteps() const {
    // Without hits to step through, neither way leads anywhere.
    if (!hasHitCount_) return Steps{};
    return stepsFor(currentHit_, hitCount_);
}

std::optional<FindController::Steps> FindController::stepsFor(int currentHit, int hitCount) {
    if (hitCount == 0) return Steps{};
    if (currentHit == 1) return Steps{false, hitCount > 1};
    if (currentHit > 1 && currentHit < hitCount) return Steps{true, true};
    if (currentHit == hitCount) return Steps{true, false};
    // Previous may pass over hits that overlap the current one while the
    // number only counts down by one, so the number can run past the
    // count: the buttons then stay as they were.
    return std::nullopt;
}

} // namespace navigation
