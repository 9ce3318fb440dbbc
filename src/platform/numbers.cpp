/*
 * Parses a leading signed integer by hand, saturating instead of overflowing.
 */
#include "platform/numbers.h"

#include <limits>

namespace platform {

int leadingInt(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    // The limit is one past INT_MAX, so "-2147483648" reaches INT_MIN exactly; a positive value at
    // the limit is cut back to INT_MAX once the sign is applied.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace platform
