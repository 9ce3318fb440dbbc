// The update feed: a value read from any feed is exactly what stands between
// the first start tag of its name and the first end tag after it; versions
// compare by their numbers; a shortened text fits where it is shown.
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
            at < 0 ? -1
                   : content.indexOf(update::endTag(name), at + start.size(), Qt::CaseInsensitive);
        if (end < 0) {
            FUZZ_CHECK(value.isEmpty());
        } else {
            FUZZ_CHECK(value == content.mid(at + start.size(), end - at - start.size()));
        }
    }

    // What the check takes from a feed is what stands between its tags.
    if (const std::optional<update::Feed> feed = update::readFeed(content)) {
        FUZZ_CHECK(feed->currentVersion ==
                   update::returnValue(content, QStringLiteral("CurrentVersion")));
        FUZZ_CHECK(feed->description ==
                   update::returnValue(content, QStringLiteral("Description")));
    }

    // A plain three-part version is the same as its own numbers, newer than
    // anything below them and older than anything above.
    const QString version = update::returnValue(content, QStringLiteral("CurrentVersion"));
    const QStringList fields = version.split(u'.');
    int n[3] = {};
    bool plain = fields.size() == 3;
    for (int i = 0; plain && i < 3; ++i) {
        const QString& f = fields[i];
        plain = !f.isEmpty() && f.size() <= 6 &&
                std::all_of(f.begin(), f.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (plain) n[i] = f.toInt();
    }
    if (plain) {
        FUZZ_CHECK(update::compareVersion(version, n[0], n[1], n[2]) == 0);
        FUZZ_CHECK(update::compareVersion(version, n[0], n[1] + 1, 0) < 0);
        FUZZ_CHECK(update::compareVersion(version, n[0] + 1, 0, 0) < 0);
        if (n[2] > 0) FUZZ_CHECK(update::compareVersion(version, n[0], n[1], n[2] - 1) > 0);
        if (n[0] > 0) FUZZ_CHECK(update::compareVersion(version, n[0] - 1, 99, 99) > 0);
    }

    // A shortened text fits: at most max characters and the ellipsis, and no
    // unbroken run longer than wordMax (one more for a surrogate pair).
    const qsizetype max = 1 + qsizetype(size % 97), wordMax = 1 + qsizetype(size % 13);
    const QString shortText = update::shortened(content, max, wordMax);
    QString withoutBreaks = shortText;
    withoutBreaks.remove(QChar(0x200b));
    QString original = content;
    original.remove(QChar(0x200b));
    if (content.size() <= max)
        FUZZ_CHECK(withoutBreaks == original);
    else
        FUZZ_CHECK(withoutBreaks.size() <= max + 1 && withoutBreaks.endsWith(QChar(0x2026)));
    qsizetype run = 0;
    for (QChar c : shortText) {
        run = (c.isSpace() || c == QChar(0x200b)) ? 0 : run + 1;
        FUZZ_CHECK(run <= wordMax + 1);
    }
    return 0;
}
