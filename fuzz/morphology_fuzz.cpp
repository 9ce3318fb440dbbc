// WordNet's exception lists: the irregular forms a list gives for a word come
// first, in list order, and no candidate is empty, repeated or the word itself.
#include "dictionary/dictd_morphology.h"
#include "fuzz_support.h"

#include <QDir>
#include <QSet>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The input: the word on the first line, then the noun list; a form feed
    // starts the verb list, the next one the adjective list.
    const qsizetype nl = bytes.indexOf('\n');
    const QString word = QString::fromUtf8(nl < 0 ? bytes : bytes.first(nl)).trimmed();
    const QByteArrayView lists = nl < 0 ? QByteArrayView() : bytes.sliced(nl + 1);
    const QString folder = fuzz::privateHome() + QStringLiteral("/morphology");
    QDir().mkpath(folder);
    const QList<QByteArray> parts = lists.toByteArray().split('\f');
    const char* names[] = {"noun", "verb", "adj", "adv"};
    QStringList expected;
    for (int i = 0; i < 4; ++i) {
        const QByteArray list = i < parts.size() ? parts[i] : QByteArray();
        fuzz::writeBytes(folder + u'/' + QLatin1String(names[i]) + QStringLiteral(".exc"), list);
        for (const QByteArray& line : list.split('\n')) {
            QStringList fields = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
            for (QString& f : fields)
                f = f.trimmed().replace(u'_', u' ');
            fields.removeAll(QString());
            if (fields.size() >= 2 && fields.first() == word) expected += fields.mid(1);
        }
    }
    expected.removeDuplicates();
    expected.removeAll(word);

    dictionary::WordNetMorphology morphology(folder);
    const QStringList forms = morphology.baseForms(word);
    FUZZ_CHECK(!forms.contains(word));
    FUZZ_CHECK(!forms.contains(QString()));
    FUZZ_CHECK(forms.size() == QSet<QString>(forms.begin(), forms.end()).size());
    FUZZ_CHECK(forms.mid(0, expected.size()) == expected);
    return 0;
}
