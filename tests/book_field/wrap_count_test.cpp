#include "book_field/qt_private.h"
#include "book_field/wrap_count.h"
#include "support/test_support.h"

#include <QFile>
#include <QFont>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <gtest/gtest.h>

namespace {

// The count is part of the field's fast path through Qt's private classes;
// without it the field lays out every paragraph, which is what the count is
// compared with here, so there is nothing to compare.
#define SKIP_WITHOUT_THE_COUNT()                                                                   \
    if (!book_field::qtPrivateOn())                                                                \
    GTEST_SKIP() << "the fast path is off: every paragraph is laid out"

QTextOption wrapOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The display lines of a paragraph as a layout wraps it: what the count must
// give.
int laidOutLines(const QString& paragraph, const QFont& font, qreal width) {
    if (paragraph.isEmpty()) return 1;
    QTextLayout layout(paragraph, font);
    layout.setTextOption(wrapOption());
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QFont unshaped(const QString& family, qreal points, bool italic = false,
               QFont::HintingPreference hinting = QFont::PreferDefaultHinting) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setItalic(italic);
    font.setHintingPreference(hinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct Setting {
    QFont font;
    qreal width;
};

// Fonts of both kinds of outline and hinting, upright and italic (where
// glyphs reach past their advance), at widths from a few words to a screen.
QList<Setting> settings() {
    return {
        {unshaped(QStringLiteral("DejaVu Sans"), 18), 811},
        {unshaped(QStringLiteral("DejaVu Sans"), 12), 400},
        {unshaped(QStringLiteral("DejaVu Serif"), 24, true), 300},
        {unshaped(QStringLiteral("DejaVu Sans Mono"), 14), 555.5},
        {unshaped(QStringLiteral("Nimbus Roman"), 16, true, QFont::PreferNoHinting), 613.25},
        {unshaped(QStringLiteral("Nimbus Sans Narrow"), 36, false, QFont::PreferFullHinting), 1200},
        {unshaped(QStringLiteral("DejaVu Sans"), 9), 95},
    };
}

struct Tally {
    qsizetype counted = 0;
    qsizetype laidOut = 0;
};

// Compares the count with the layout over every paragraph it counts; the
// ones it leaves to a layout are tallied.
void expectLayoutsLines(const QStringList& paragraphs, const Setting& setting, Tally& tally) {
    const auto count = book_field::WrapCount::make(setting.font, wrapOption(), setting.width);
    ASSERT_TRUE(count);
    for (const QString& paragraph : paragraphs) {
        const int lines = count->linesOf(QStringView(paragraph));
        const QByteArray utf8 = paragraph.toUtf8();
        ASSERT_EQ(count->linesOf(QByteArrayView(utf8)), lines) << paragraph.left(200).toStdString();
        if (lines == 0) {
            ++tally.laidOut;
            continue;
        }
        ++tally.counted;
        ASSERT_EQ(lines, laidOutLines(paragraph, setting.font, setting.width))
            << paragraph.left(200).toStdString() << " (" << paragraph.size() << " characters)";
    }
}

QString randomParagraph(QRandomGenerator& random) {
    // Letters and the punctuation that decides where lines may break:
    // hyphens and dashes, quotes, brackets, slashes, numbers with their
    // signs and separators, no-break and other spaces, and Latin letters
    // beyond ASCII.
    static const QStringList pieces{
        QStringLiteral("the"),       QStringLiteral("of"),
        QStringLiteral("Natásha"),   QStringLiteral("well-known"),
        QStringLiteral("—"),         QStringLiteral("–"),
        QStringLiteral("“Yes,”"),    QStringLiteral("‘no’"),
        QStringLiteral("(see"),      QStringLiteral("p. 12)"),
        QStringLiteral("$1,234.56"), QStringLiteral("50%"),
        QStringLiteral("1812-1813"), QStringLiteral("and/or"),
        QStringLiteral("«Non»"),     QStringLiteral("fjord"),
        QStringLiteral("ŉ"),         QStringLiteral("Ægir"),
        QStringLiteral("…"),         QStringLiteral("a\u00a0b"),
        QStringLiteral("x\u2002y"),  QStringLiteral("http://a.b/c"),
        QStringLiteral("!?"),        QStringLiteral("[1]"),
        QStringLiteral("§ 4"),       QStringLiteral("+-=*"),
        QStringLiteral("#@&"),       QStringLiteral("Łódź"),
        QStringLiteral("çà"),        QStringLiteral("\"'"),
    };
    QString paragraph;
    // One in ten is long enough to be laid out in several runs.
    const bool longOne = random.bounded(10) == 0;
    const int words = longOne ? random.bounded(800, 2500) : random.bounded(1, 60);
    for (int w = 0; w < words; ++w) {
        const int kind = random.bounded(200);
        if (kind < 2 && !longOne) {
            // A word that may be too long for the line.
            paragraph += QString(random.bounded(5, 80), QLatin1Char('m'));
        } else if (kind < 120) {
            paragraph += QString(random.bounded(1, 12), QChar(u'a' + random.bounded(26)));
        } else {
            paragraph += pieces[random.bounded(pieces.size())];
        }
        const int gap = random.bounded(100);
        paragraph += gap < 85   ? QStringLiteral(" ")
                     : gap < 92 ? QString()
                     : gap < 97 ? QString(random.bounded(2, 40), QLatin1Char(' '))
                                : QStringLiteral("-");
    }
    if (random.bounded(4) == 0) paragraph = paragraph.trimmed();
    return paragraph;
}

} // namespace

// Every paragraph counted has the lines a layout gives it, whatever its
// letters, spaces and breaks, in long paragraphs that a layout works through
// in several runs, and where words are longer than the line.
TEST(WrapCount, CountsTheLinesALayoutGivesAnyLatinParagraph) {
    SKIP_WITHOUT_THE_COUNT();
    QRandomGenerator random(20261213);
    QStringList paragraphs;
    for (int i = 0; i < 400; ++i) {
        QString paragraph = randomParagraph(random);
        paragraphs.append(paragraph);
        // Without digits, whose rules for numbers reach over several
        // characters, the breaks follow from each pair of characters.
        paragraphs.append(
            paragraph.replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("x")));
    }
    paragraphs.append(QString());
    paragraphs.append(QStringLiteral("   "));
    paragraphs.append(QString(9000, QLatin1Char(' ')));
    for (const Setting& setting : settings()) {
        SCOPED_TRACE(setting.font.toString().toStdString() + ", width " +
                     std::to_string(setting.width));
        Tally tally;
        expectLayoutsLines(paragraphs, setting, tally);
        // A count that left everything to layouts would prove nothing. On
        // the narrowest lines many words run together are too long for
        // them, and are laid out.
        EXPECT_GT(tally.counted, paragraphs.size() / 4) << "laid out " << tally.laidOut;
    }
}

// The real books, at the sizes the reader offers: every paragraph is the
// layout's, and nearly every one is counted without one.
TEST(WrapCount, CountsTheLinesOfRealBooks) {
    SKIP_WITHOUT_THE_COUNT();
    const QStringList names{
        QStringLiteral("pg2600-war-and-peace.txt"),
        QStringLiteral("pg1342-pride-and-prejudice.txt"),
        QStringLiteral("pg44157-entre-nous.txt"),
        QStringLiteral("pg9198-the-complete-angler.txt"),
        QStringLiteral("pg11-alice-in-wonderland.txt"),
    };
    QStringList paragraphs;
    for (const QString& name : names) {
        const QString path = testsupport::corpusFile(name);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no corpus";
        const QString text = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r'));
        for (const QString& p : text.split(QRegularExpression(QStringLiteral("\n\\s*\n"))))
            paragraphs.append(p.simplified());
    }
    for (const Setting& setting : {Setting{unshaped(QStringLiteral("DejaVu Sans"), 18), 811},
                                   Setting{unshaped(QStringLiteral("DejaVu Serif"), 14), 640},
                                   Setting{unshaped(QStringLiteral("DejaVu Sans"), 36), 1000}}) {
        SCOPED_TRACE(setting.font.toString().toStdString());
        Tally tally;
        expectLayoutsLines(paragraphs, setting, tally);
        EXPECT_GT(tally.counted, tally.laidOut * 100) << "laid out " << tally.laidOut;
    }
}

// What the count cannot follow is left to a layout, and where it could not
// be the layout's, no count is made.
TEST(WrapCount, LeavesToALayoutWhatItCannotFollow) {
    SKIP_WITHOUT_THE_COUNT();
    const Setting setting{unshaped(QStringLiteral("DejaVu Sans"), 12), 400};
    const auto count = book_field::WrapCount::make(setting.font, wrapOption(), setting.width);
    ASSERT_TRUE(count);
    for (const QString& paragraph :
         {QStringLiteral("Greek: \u03b1\u03b2\u03b3"), QStringLiteral("a\ttab"),
          QStringLiteral("soft\u00adhyphen"), QStringLiteral("\u6f22\u5b57"),
          QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), QStringLiteral("line\u2028separator"),
          QString(200, QLatin1Char('w')), QString::fromUcs4(U"\U0001F600")}) {
        EXPECT_EQ(count->linesOf(QStringView(paragraph)), 0) << paragraph.toStdString();
    }
    EXPECT_EQ(count->linesOf(QStringView(QStringLiteral("plain words"))), 1);

    QFont shaped = setting.font;
    shaped.setStyleStrategy(QFont::PreferDefault);
    QFont spaced = setting.font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QFont capitals = setting.font;
    capitals.setCapitalization(QFont::SmallCaps);
    for (const QFont& font : {shaped, spaced, capitals})
        EXPECT_FALSE(book_field::WrapCount::make(font, wrapOption(), 400))
            << font.toString().toStdString();
    QTextOption anywhere = wrapOption();
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    QTextOption spaces = wrapOption();
    spaces.setFlags(QTextOption::ShowTabsAndSpaces);
    for (const QTextOption& option : {anywhere, spaces})
        EXPECT_FALSE(book_field::WrapCount::make(setting.font, option, 400));
}

// Where a glyph's ink reaches past its advance, a line that ends after it
// may be too wide by that much; a layout then breaks the line anywhere. Lines
// ending at a break after such a glyph, at widths a 64th of a pixel apart,
// in paragraphs laid out in several runs.
TEST(WrapCount, GlyphsReachingPastTheirAdvanceWrapAsInALayout) {
    SKIP_WITHOUT_THE_COUNT();
    const QFont font = unshaped(QStringLiteral("DejaVu Serif"), 24, true);
    QString words;
    QRandomGenerator random(7);
    while (words.size() < 9000) {
        static const QStringList pieces{QStringLiteral("f/"),  QStringLiteral("elf/"),
                                        QStringLiteral("ff "), QStringLiteral("yz/"),
                                        QStringLiteral("Kr("), QStringLiteral("7/")};
        words += pieces[random.bounded(pieces.size())];
    }
    const QStringList paragraphs{words.left(300), words.left(4200), words};
    for (int step = 0; step < 400; ++step) {
        const qreal width = 150 + step * 0.4 + step % 64 / 64.0;
        SCOPED_TRACE("width " + std::to_string(width));
        Tally tally;
        expectLayoutsLines(paragraphs, {font, width}, tally);
    }
}
