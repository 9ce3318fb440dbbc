#pragma once

#include <QObject>

namespace platform {

// Keeps the user's clicks and keys from acting while work holds the event
// loop (making a book of a large e-text takes seconds). What a user clicks on
// a window that does not answer must not run later, on a screen that has
// changed meanwhile: a click queued on Select Book would open the bookshelf
// over the save window. Input that arrives while a hold lasts is dropped;
// when the hold ends, input that is still queued is taken in and dropped too,
// so the next click acts on what the user sees.
class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Input events dropped so far.
    int dropped() const { return dropped_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int dropped_ = 0;
};

} // namespace platform
