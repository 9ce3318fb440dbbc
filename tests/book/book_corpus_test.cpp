#include "book/book_text.h"
#include "qstring_print.h"
#include "support/test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// The e-text as the browser would hand it over: UTF-8, or Latin-1 where the
// file is not valid UTF-8.
QString readEtext(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    return text;
}

QString makeBook(const QString& etext) {
    const book::TrimResult trimmed = book::trimGutenberg(book::normalizeLineEnds(etext));
    if (!trimmed.found) return {};
    return book::reflow(trimmed.text, book::ReflowMode::Join);
}

// The paragraphs of a text, as a reader sees them: split at blank lines, with
// tabs gone and every run of white space read as one space.
QStringList paragraphs(QString text) {
    text.remove(u'\t');
    QStringList result;
    for (const QString& p : text.split(QRegularExpression(QStringLiteral("\n{2,}")))) {
        const QString words = p.simplified();
        if (!words.isEmpty()) result.append(words);
    }
    return result;
}

// The book text of an LF e-text, found by its lines: everything after the
// start-of-book line up to the line that opens with the end marker.
QString bookTextByLines(const QString& etext) {
    const qsizetype startLine = etext.indexOf(QStringLiteral("*** START OF"));
    const qsizetype from = etext.indexOf(u'\n', startLine) + 1;
    const qsizetype to = etext.indexOf(QStringLiteral("\n*** END OF"), from) + 1;
    return etext.mid(from, to - from);
}

class CorpusBook : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusBook, IsTheWholeBookTextInParagraphsWithoutLicence) {
    PV_REQUIRE_CORPUS(path, GetParam());
    const QString etext = readEtext(path);
    ASSERT_FALSE(etext.isEmpty());
    QString lf = etext;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lf.startsWith(QChar(0xFEFF))) lf.remove(0, 1);

    const QString book = makeBook(etext);
    ASSERT_FALSE(book.isEmpty()) << "markers not found";
    EXPECT_EQ(book, makeBook(lf)) << "CR LF and LF copies differ";
    EXPECT_TRUE(book.endsWith(QStringLiteral("\n\n")));

    const QString bookText = bookTextByLines(lf);
    const QString firstLine = bookText.trimmed().section(u'\n', 0, 0).simplified();
    ASSERT_FALSE(firstLine.isEmpty());
    EXPECT_TRUE(book.trimmed().startsWith(firstLine)) << qPrintable(book.left(200));

    for (const char* licence :
         {"***", "Project Gutenberg-tm", "FULL LICENSE", "This file should be named"})
        EXPECT_FALSE(book.contains(QLatin1String(licence), Qt::CaseInsensitive)) << licence;

    const QStringList expected = paragraphs(bookText);
    const QStringList got = paragraphs(book);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "paragraphs merged or changed";
}

INSTANTIATE_TEST_SUITE_P(Etexts, CorpusBook,
                         ::testing::Values("pg11-alice-in-wonderland.txt",
                                           "pg1342-pride-and-prejudice.txt",
                                           "pg2600-war-and-peace.txt", "pg44157-entre-nous.txt",
                                           "pg5200-metamorphosis.txt",
                                           "pg69030-the-girl-in-the-crowd.txt",
                                           "pg9198-the-complete-angler.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             QString name = QString::fromLatin1(info.param).section(u'-', 0, 0);
                             return name.toStdString();
                         });

} // namespace
