// The update feed: a value read from any feed is exactly what stands between
// the first start tag of its name and the first end tag after it.
#include "fuzz_support.h"
#include "update/feed.h"

#include <QStringList>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString content = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : {QStringLiteral("CurrentVersion"), QStringLiteral("Description"),
                               QStringLiteral("Free")}) {
        const QString value = update::returnValue(content, name);
        const QString start = update::startTag(name);
        const qsizetype at = content.indexOf(start, 0, Qt::CaseInsensitive);
        const qsizetype end =
            at < 0 ? -1 : content.indexOf(update::endTag(name), at + start.size(), Qt::CaseInsensitive);
        if (end < 0) {
            FUZZ_CHECK(value.isEmpty());
        } else {
            FUZZ_CHECK(value == content.mid(at + start.size(), end - at - start.size()));
        }
    }

    // A plain three-part version names exactly its own numbers.
    const QString version = update::returnValue(content, QStringLiteral("CurrentVersion"));
    const QStringList fields = version.split(u'.');
    int numbers[3] = {};
    bool plain = fields.size() == 3;
    for (int i = 0; plain && i < 3; ++i) {
        const QString& f = fields[i];
        plain = !f.isEmpty() && f.size() <= 6 &&
                std::all_of(f.begin(), f.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (plain) numbers[i] = f.toInt();
    }
    if (plain) {
        FUZZ_CHECK(update::isCurrentVersion(version, numbers[0], numbers[1], numbers[2]));
        FUZZ_CHECK(!update::isCurrentVersion(version, numbers[0], numbers[1], numbers[2] + 1));
    }
    return 0;
}
