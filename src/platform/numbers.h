#pragma once

#include <QStringView>

namespace platform {

// The number at the start of a text, as the program reads every number it
// stores in text: an optional sign, decimal digits and an optional fraction,
// the fraction dropped toward zero. Text that does not start with a number
// gives 0; values beyond the 32-bit range are clamped to it.
int leadingInt(QStringView text);

} // namespace platform
