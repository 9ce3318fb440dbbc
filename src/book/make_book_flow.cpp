/*
 * Carries a book's text from handing over, through trimming, to the reflow. Each take call moves a
 * stage's text out and leaves it empty, so only one copy waits. setTextWithoutMarkers raises the
 * markers flag, which picks the reflow mode; only finishReflow lowers it.
 */
#include "book/make_book_flow.h"

#include <utility>

namespace book {

MakeBookFlow::MakeBookFlow(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("MakeBookFlow"));
}

void MakeBookFlow::setUntrimmedText(QString text) {
    untrimmedText_ = std::move(text);
}

QString MakeBookFlow::takeUntrimmedText() {
    // Leaves this stage empty, so isIdle counts it as done.
    return std::exchange(untrimmedText_, QString());
}

ReflowMode MakeBookFlow::reflowMode() const {
    return lacksSiteMarkers_ ? ReflowMode::KeepLines : ReflowMode::Join;
}

void MakeBookFlow::setTrimmedText(QString text) {
    textToReflow_ = std::move(text);
}

void MakeBookFlow::setTextWithoutMarkers(QString text) {
    textToReflow_ = std::move(text);
    lacksSiteMarkers_ = true;
}

QString MakeBookFlow::takeTextToReflow() {
    return std::exchange(textToReflow_, QString());
}

void MakeBookFlow::finishReflow() {
    lacksSiteMarkers_ = false;
}

bool MakeBookFlow::isIdle() const {
    return untrimmedText_.isEmpty() && textToReflow_.isEmpty() && !lacksSiteMarkers_;
}

} // namespace book
