#include "navigation/search_core.h"
#include "support/test_support.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char* text;
    const char* what;
    int from;
    int expected;
};

TEST(SearchCore, FindFromIgnoresCaseOfEveryLetterAndReportsOneBasedPositions) {
    const FindCase cases[] = {
        {"The cat", "the", 1, 1},
        {"a cat, THE cat", "the", 1, 8},
        {"the the", "the", 2, 5}, // starts at from, not before
        {"the the", "the", 5, 5}, // a hit right at from counts
        {"the the", "the", 6, 0},
        {"Un ÉTÉ chaud", "été", 1, 4},                          // accented capitals
        {"ΑΛΦΑ", "αλφα", 1, 1},                                 // not only Latin letters
        {"x \u212Aelvin", "kelvin", 1, 3},                      // the Kelvin sign folds onto k
        {"the ſun", "SUN", 1, 5},                               // and the long s onto s
        {"\U00010400\U00010428", "\U00010428\U00010428", 1, 1}, // beyond 16 bits
        {"abc", "abcd", 1, 0},
        {"abc", "", 1, 0}, // an empty string finds nothing
        {"abc", "abc", 0, 0},
        {"abc", "abc", 9, 0},
    };
    for (const FindCase& c : cases)
        EXPECT_EQ(search::findFrom(QString::fromUtf8(c.text), QString::fromUtf8(c.what), c.from),
                  c.expected)
            << c.text << " / " << c.what << " from " << c.from;
}

TEST(SearchCore, CountHitsCountsOverlappingOccurrencesWhateverTheirCase) {
    const struct {
        const char* text;
        const char* what;
        int expected;
    } cases[] = {
        {"aaaa", "aaa", 2},
        {"xAaAax", "aaa", 2},
        {"the cat\nThe dog\nTHE END\nother", "the", 4},
        {"été, ÉTÉ, Été", "été", 3},
        {"nothing here", "zebra", 0},
        {"", "abc", 0},
        {"abc", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::countHits(QString::fromUtf8(c.text), QString::fromUtf8(c.what)),
                  c.expected)
            << c.text << " / " << c.what;
}

TEST(SearchCore, PreviousScansBackFromOnePastTheCurrentHit) {
    //                   1234567890123456789012
    const QString text = QStringLiteral("xx abc yy ABC zz Abc");
    const struct {
        int q;
        int expected;
    } cases[] = {
        {19, 11},            // current hit at 18 -> the one before
        {12, 4},  {5, 0},    // before the first hit: nothing
        {1, 0},   {100, 18}, // a start past the end finds the last hit
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::previousFrom(text, QStringLiteral("abc"), c.q), c.expected)
            << "q " << c.q;
}

TEST(SearchCore, PreviousTriesCandidatesOverlappingTheCurrentHitByTwoAtMost) {
    // Hits of "aaa" in "aaaaa" start at 1, 2 and 3.
    const QString text = QStringLiteral("aaaaa");
    EXPECT_EQ(search::previousFrom(text, QStringLiteral("aaa"), 4), 2);
    EXPECT_EQ(search::previousFrom(text, QStringLiteral("aaa"), 3), 1);
    EXPECT_EQ(search::previousFrom(text, QStringLiteral("aaa"), 2), 0);
    EXPECT_EQ(search::previousFrom(text, QString(), 4), 0);
    EXPECT_EQ(search::previousFrom(QStringLiteral("Été puis été"), QStringLiteral("ÉTÉ"), 11), 1);
}

// The fast scan must report exactly the hits of Qt's own case-insensitive
// search, on a real book with accented capitals.
TEST(SearchCore, HitsMatchQtsOwnSearchOnARealBook) {
    PV_REQUIRE_CORPUS(path, "pg44157-entre-nous.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (const char* needle : {"été", "ÉCOLE", "les", "QU’IL", "the", "\u00e0 la"}) {
        const QString what = QString::fromUtf8(needle);
        int expected = 0, firstHit = 0;
        for (qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(what, at + 1, Qt::CaseInsensitive)) {
            if (!firstHit) firstHit = int(at) + 1;
            ++expected;
        }
        EXPECT_GT(expected, 0) << needle;
        EXPECT_EQ(search::countHits(text, what), expected) << needle;
        EXPECT_EQ(search::findFrom(text, what, 1), firstHit) << needle;
    }
}

// Read a stretch at a time, the searches must give exactly the answers of
// the whole text wherever the stretches end: hits across line breaks, hits
// that overlap a stretch's end, letters that fold only with the character
// before them (a surrogate pair cut by a stretch's start).
TEST(SearchCore, StretchesGiveTheAnswersOfTheWholeText) {
    const QString alphabet =
        QString::fromUtf8("aAbB \nÉé\u212A") + QString::fromUcs4(U"\U00010400\U00010428");
    QRandomGenerator random(18);
    const auto randomText = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += alphabet.at(random.bounded(int(alphabet.size())));
        return s;
    };
    QStringList needles = {QStringLiteral("ab"),
                           QStringLiteral("b\na"),
                           QStringLiteral("\n\n"),
                           QStringLiteral("aaa"),
                           QString::fromUtf8("é k"),
                           QString::fromUcs4(U"\U00010428"),
                           QString::fromUcs4(U"\U00010400a")};
    for (int i = 0; i < 20; ++i)
        needles << randomText(1 + random.bounded(3));
    for (int round = 0; round < 12; ++round) {
        const QString text = randomText(random.bounded(60));
        for (const QString& what : needles) {
            for (const qsizetype stretch : {1, 2, 3, 7, 64}) {
                const platform::TextReader reader = platform::readerOf(text, stretch);
                const auto where = [&] {
                    return "text \"" + text.toStdString() + "\" / \"" + what.toStdString() +
                           "\" stretch " + std::to_string(stretch);
                };
                int qtHits = 0;
                for (qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive); at >= 0;
                     at = text.indexOf(what, at + 1, Qt::CaseInsensitive))
                    ++qtHits;
                EXPECT_EQ(search::countHits(text, what), qtHits) << where();
                EXPECT_EQ(search::countHits(reader, what), qtHits) << where();
                for (int from = 0; from <= text.size() + 2; ++from) {
                    ASSERT_EQ(search::findFrom(reader, what, from),
                              search::findFrom(text, what, from))
                        << where() << " from " << from;
                    ASSERT_EQ(search::previousFrom(reader, what, from),
                              search::previousFrom(text, what, from))
                        << where() << " q " << from;
                }
            }
        }
    }
}

// Counting every hit of a book a stretch at a time gives the count of Qt's own
// search over the whole text: hits in either case, hits through letters that
// fold from beyond ASCII (the Kelvin sign, the long s), hits whose first
// characters match and whose later ones do not, and hits cut in two by the
// end of a stretch, at every offset of the scan's eight-character steps.
TEST(SearchCore, HitsCountedInStretchesAreTheWholeTextsHits) {
    const QStringList pieces = {QStringLiteral("the "),    QStringLiteral("THE"),
                                QStringLiteral("tHe\n"),   QStringLiteral("then "),
                                QStringLiteral("thy "),    QStringLiteral("th"),
                                QStringLiteral("e "),      QString::fromUtf8("\u212Aelvin "),
                                QString::fromUtf8("ſun "), QString::fromUtf8("thé "),
                                QString::fromUtf8("été "), QStringLiteral("tHE END."),
                                QStringLiteral("x"),       QStringLiteral("\n\n")};
    QRandomGenerator random(20);
    QString text;
    while (text.size() < 6000)
        text += pieces.at(random.bounded(int(pieces.size())));
    // A hit across the end of the first stretch of 1000 and 4096.
    text.replace(998, 4, QStringLiteral(" The"));
    text.replace(4094, 4, QStringLiteral("tHe "));
    for (const QString& what :
         {QStringLiteral("the"), QStringLiteral("THE"), QStringLiteral("then"),
          QStringLiteral("kelvin"), QStringLiteral("sun"), QString::fromUtf8("thé"),
          QString::fromUtf8("ÉTÉ"), QStringLiteral("the end"), QStringLiteral("e\n\nt"),
          QStringLiteral("x")}) {
        int expected = 0;
        for (qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(what, at + 1, Qt::CaseInsensitive))
            ++expected;
        EXPECT_GT(expected, 0) << what.toStdString();
        EXPECT_EQ(search::countHits(text, what), expected) << what.toStdString();
        for (const qsizetype stretch : {5, 64, 1000, 4096})
            EXPECT_EQ(search::countHits(platform::readerOf(text, stretch), what), expected)
                << what.toStdString() << " in stretches of " << stretch;
    }
}

TEST(SearchCore, StretchesFindAcrossParagraphBreaksAndPastLongStretches) {
    // A hit far from the start, past several of the longest stretches, and
    // one that runs on over a line break.
    QString text(200000, u'x');
    text.replace(150000, 9, QStringLiteral("End.\n\nTHE"));
    const platform::TextReader reader = platform::readerOf(text, 1000);
    EXPECT_EQ(search::findFrom(reader, QStringLiteral("end.\n\nthe"), 1), 150001);
    EXPECT_EQ(search::previousFrom(reader, QStringLiteral("d.\n"), 200000), 150003);
    EXPECT_EQ(search::countHits(reader, QStringLiteral("\nthe")), 1);
    EXPECT_EQ(search::findFrom(reader, QStringLiteral("xxxy"), 1), 0);
}

} // namespace
