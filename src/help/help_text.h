#pragma once

#include <QString>
#include <array>

namespace help {

// The user guide shown in the help window: its lines joined by carriage
// returns, with no return after the last line.
const QString& guideText();

// A note of the guide that the help window highlights (0-based offset and
// length in characters).
struct Highlight {
    int offset;
    int length;
    bool italic;
};

// The five highlighted notes, in the order they are styled. All are bold and
// in the help window's highlight colour.
const std::array<Highlight, 5>& highlights();

} // namespace help
