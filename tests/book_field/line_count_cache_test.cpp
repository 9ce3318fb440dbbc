#include "book_field/book_field.h"
#include "book_field/line_count_cache.h"
#include "platform/paths.h"
#include "platform/text_file.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using book_field::BookTextField;
namespace cache = book_field::lineCountCache;

// A book well above what the field lays out at once: long and short
// paragraphs, tabs and letters beyond ASCII.
QString book(int variant = 0) {
    QString text;
    for (int p = 0; text.size() < 200'000; ++p) {
        text += QStringLiteral("Chapter %1.%2\n\n").arg(p).arg(variant);
        for (int w = 0; w < 10 + (p * 37) % 120; ++w)
            text += (w % 23 == 0) ? QStringLiteral("Ça\tfaisait-peut-être ")
                                  : QStringLiteral("word%1 ").arg(w);
        text += QStringLiteral("\n\n");
    }
    return text;
}

struct Setting {
    int width = 420;
    int points = 12;
};

bool settles(BookTextField& field) {
    QElapsedTimer clock;
    clock.start();
    while (!field.lineNumbersSettled() && !clock.hasExpired(20'000))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return field.lineNumbersSettled();
}

// A field shown at the setting, given the text, with every line numbered.
// A field that keeps its counts in keepIn (nothing when empty), opened on
// text and settled.
std::unique_ptr<BookTextField> opened(const QString& text, const QString& keepIn,
                                      Setting setting = {}) {
    auto field = std::make_unique<BookTextField>();
    field->setCountsFolder(keepIn);
    field->resize(setting.width, 300);
    field->setTextSize(setting.points);
    field->show();
    field->setText(text);
    EXPECT_TRUE(settles(*field));
    return field;
}

// The line of offset as the field's document layout numbers it with every
// paragraph laid out by the field itself.
QList<int> ownLines(BookTextField& field, const QList<int>& offsets) {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(field.document()->documentLayout());
    for (QTextBlock b = field.document()->firstBlock(); b.isValid(); b = b.next())
        layout->ensureBlockLayout(b);
    QList<int> lines;
    for (const int offset : offsets) {
        const QTextBlock block = field.document()->findBlock(offset);
        const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
        lines.append(block.firstLineNumber() + line.lineNumber());
    }
    return lines;
}

QList<int> offsetsThrough(int length, int steps = 40) {
    QList<int> offsets;
    for (int i = 0; i <= steps; ++i)
        offsets.append(int(qint64(length) * i / steps));
    return offsets;
}

QList<int> fieldLines(BookTextField& field, const QList<int>& offsets) {
    QList<int> lines;
    for (const int offset : offsets)
        lines.append(field.lineNumberOf(offset));
    return lines;
}

// The field's numbers first, then the layout's own with every paragraph
// laid out, which corrects any line count the field was given.
void expectOwnLines(BookTextField& field, const QList<int>& offsets) {
    const QList<int> given = fieldLines(field, offsets);
    const int lines = field.lineCount();
    EXPECT_EQ(given, ownLines(field, offsets));
    EXPECT_EQ(lines, field.document()->lineCount());
}

QStringList keptFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Marks every kept file as used long ago: reading one for a reopen marks it
// as used now.
void ageFiles(const QString& folder) {
    for (const QString& name : keptFiles(folder)) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3),
                                  QFileDevice::FileModificationTime));
    }
}

int filesUsedNow(const QString& folder) {
    int used = 0;
    for (const QString& name : keptFiles(folder))
        if (QFileInfo(folder + u'/' + name).lastModified() >
            QDateTime::currentDateTimeUtc().addDays(-1))
            ++used;
    return used;
}

// A file read for a reopen is marked as used now, and stays the same file;
// one written is a new file.
bool readNotWritten(const QString& file, ino_t before) {
    struct stat now {};
    return ::stat(QFile::encodeName(file).constData(), &now) == 0 && now.st_ino == before &&
           QFileInfo(file).lastModified() > QDateTime::currentDateTimeUtc().addDays(-1);
}

ino_t inodeOf(const QString& file) {
    struct stat info {};
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : 0;
}

class LineCountCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("line-counts"));
    }

    QTemporaryDir dir;
    QString folder;
};

// Reopening with the same text, width and font takes the kept counts, and
// every number, the scroll position and a place deep in the book are those
// the field gives by counting.
TEST_F(LineCountCacheTest, AReopenTakesKeptCountsThatAreTheFieldsOwn) {
    const QString text = book();
    opened(text, folder);
    ASSERT_EQ(keptFiles(folder).size(), 1) << "the first open keeps its counts";
    ageFiles(folder);
    const QString file = folder + u'/' + keptFiles(folder).first();
    const ino_t written = inodeOf(file);

    auto reopened = std::make_unique<BookTextField>();
    reopened->setCountsFolder(folder);
    reopened->resize(420, 300);
    reopened->setTextSize(12);
    reopened->setText(text);
    const int deep = int(text.size()) * 4 / 5;
    reopened->showPlace(deep, 3);
    int askedEarly = -1;
    reopened->withLineNumberOf(deep, [&](int line) { askedEarly = line; });
    reopened->show();
    ASSERT_TRUE(settles(*reopened));
    EXPECT_TRUE(readNotWritten(file, written)) << "the kept counts were taken";

    const QList<int> offsets = offsetsThrough(int(text.size()));
    const QList<int> kept = fieldLines(*reopened, offsets);
    const int top = reopened->scrollPosition();
    const int lines = reopened->lineCount();
    const int deepLine = reopened->lineNumberOf(deep);

    auto counted = opened(text, QString());
    EXPECT_EQ(kept, fieldLines(*counted, offsets));
    EXPECT_EQ(lines, counted->lineCount());
    EXPECT_EQ(askedEarly, deepLine);
    EXPECT_EQ(top, deepLine - 3);
    EXPECT_EQ(kept, ownLines(*reopened, offsets));
    EXPECT_EQ(reopened->document()->lineCount(), lines);
}

// Anything that changes how the text wraps finds no kept counts: the lines
// are counted, and kept beside the others.
TEST_F(LineCountCacheTest, OtherWidthSizeOrTextCountsAnew) {
    const QString text = book();
    opened(text, folder);
    struct Case {
        const char* what;
        QString text;
        Setting setting;
    };
    QString oneLetter = text;
    oneLetter[oneLetter.size() / 2] = u'Q';
    const QList<Case> cases{
        {"one pixel wider", text, {421, 12}},
        {"a point larger", text, {420, 13}},
        {"one letter changed", oneLetter, {}},
        {"a paragraph added", text + QStringLiteral("more"), {}},
        {"paragraphs joined",
         QString(text).replace(QStringLiteral("\n\nChapter 7."), QStringLiteral(" Chapter 7.")),
         {}},
    };
    qsizetype files = keptFiles(folder).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ageFiles(folder);
        auto field = opened(c.text, folder, c.setting);
        EXPECT_EQ(filesUsedNow(folder), 1) << "only the new counts were written, none read";
        EXPECT_EQ(keptFiles(folder).size(), ++files);
        const QList<int> offsets = offsetsThrough(field->textLength());
        expectOwnLines(*field, offsets);
    }
}

// The parts of a kept file after its key: the number of paragraphs, one
// byte a count, and the checksum of all before it.
struct KeptFile {
    QByteArray head;
    QByteArray counts;

    static KeptFile of(const QByteArray& bytes) {
        const int keyLength = int(quint8(bytes[5])) | int(quint8(bytes[6])) << 8;
        const int head = 5 + 4 + keyLength + 8;
        return {bytes.left(head), bytes.mid(head, bytes.size() - head - 16)};
    }
    QByteArray bytes() const {
        const QByteArray body = head + counts;
        return body + QCryptographicHash::hash(body, QCryptographicHash::Md5);
    }
};

// A kept file that is cut short, damaged, made for another text or setting,
// or whose counts the field's layout does not give, is ignored: the lines are
// counted, the numbers are the field's own, and good counts replace it.
TEST_F(LineCountCacheTest, DamagedOrWrongFilesAreIgnored) {
    const QString text = book();
    const QString otherText = book(1);
    opened(otherText, folder);
    const QString otherFile = folder + u'/' + keptFiles(folder).first();
    QFile other(otherFile);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    const QByteArray otherBytes = other.readAll();
    other.close();
    QFile::remove(otherFile);

    opened(text, folder);
    ASSERT_EQ(keptFiles(folder).size(), 1);
    const QString file = folder + u'/' + keptFiles(folder).first();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray good = kept.readAll();
    kept.close();
    const KeptFile parts = KeptFile::of(good);
    ASSERT_EQ(parts.head.left(4), QByteArray("PVLC"));

    const auto withCounts = [&](const std::function<void(QByteArray&)>& change) {
        KeptFile changed = parts;
        change(changed.counts);
        return changed.bytes();
    };
    const auto flipped = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x5a);
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QList<Case> cases{
        {"empty", QByteArray()},
        {"cut in its key", good.left(20)},
        {"cut short by one byte", good.chopped(1)},
        {"cut in half", good.left(good.size() / 2)},
        {"one byte longer", good + 'x'},
        {"a count damaged", flipped(good, parts.head.size() + 100)},
        {"a later format",
         [&] {
             KeptFile later = parts;
             later.head[4] = 2;
             return later.bytes();
         }()},
        {"noise of the same size", QByteArray(good.size(), '\x07')},
        {"another text's counts", otherBytes},
        {"a count of zero", withCounts([](QByteArray& c) { c[3] = 0; })},
        {"one count too few", withCounts([](QByteArray& c) { c.chop(1); })},
        // Well formed, but the font wrapped otherwise when they were kept:
        // every paragraph one line longer.
        {"every count off by one", withCounts([](QByteArray& c) {
             for (char& n : c)
                 n = char(n + 1);
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        auto field = opened(text, folder);
        const QList<int> offsets = offsetsThrough(field->textLength());
        expectOwnLines(*field, offsets);
        QFile rewritten(file);
        ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
        EXPECT_TRUE(rewritten.readAll() == good) << "good counts replace the file";
    }

    // A folder where the file should be.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    auto field = opened(text, folder);
    const QList<int> offsets = offsetsThrough(field->textLength());
    expectOwnLines(*field, offsets);
}

// Counts that are wrong only for a paragraph the view does not show are
// found out when a command owed an answer after the field moved on to
// another text asks for a line in that paragraph.
TEST_F(LineCountCacheTest, AnAnswerOwedCountsAnewWhenItsParagraphDisagrees) {
    const QString text = book();
    opened(text, folder);
    const QString file = folder + u'/' + keptFiles(folder).first();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    KeptFile parts = KeptFile::of(kept.readAll());
    kept.close();
    // Halfway, a long paragraph kept as one line longer than it is.
    const int deep = int(text.indexOf(QStringLiteral("Chapter 200.")));
    ASSERT_GT(deep, 0);
    int paragraph = int(text.left(deep).count(u'\n'));
    parts.counts[paragraph + 2] = char(parts.counts[paragraph + 2] + 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(parts.bytes());
    f.close();

    auto counted = opened(text, QString());
    const int within = deep + 50;
    const int after = int(text.indexOf(QStringLiteral("Chapter 201."))) + 3;
    const int truth = counted->lineNumberOf(within);
    const int truthAfter = counted->lineNumberOf(after);

    BookTextField field;
    field.setCountsFolder(folder);
    field.resize(420, 300);
    field.setTextSize(12);
    field.show();
    field.setText(text);
    int answer = -1;
    int answerAfter = -1;
    field.withLineNumberOf(within, [&](int line) { answer = line; });
    field.withLineNumberOf(after, [&](int line) { answerAfter = line; });
    field.setText(book(2));
    field.answerWantedLineNumbers();
    EXPECT_EQ(answer, truth);
    EXPECT_EQ(answerAfter, truthAfter) << "the lines after that paragraph are counted anew";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A field shown at the setting, given the text of the file at path.
std::unique_ptr<BookTextField> openedFromFile(const QString& path, const QString& keepIn,
                                              Setting setting = {}) {
    auto field = std::make_unique<BookTextField>();
    field->setCountsFolder(keepIn);
    field->resize(setting.width, 300);
    field->setTextSize(setting.points);
    field->show();
    std::optional<platform::OpenTextFile> file = platform::OpenTextFile::open(path);
    EXPECT_TRUE(file);
    if (file) {
        EXPECT_TRUE(field->setFileText(std::move(*file)));
    }
    EXPECT_TRUE(settles(*field));
    return field;
}

// A book longer than one piece of the digest, with paragraphs across the
// cuts between pieces.
QString longerBook() {
    return book() + book(1) + book(2);
}

// A book file is counted from the file itself, a piece at a time, when the
// document keeps its bytes as they are: no copy of the text is made. Its
// counts are the ones a text given whole gets, so a reopen takes them
// without reading the text again, also from a file that holds the same text
// with CR LF ends and a byte-order mark.
TEST_F(LineCountCacheTest, ABookFileIsCountedWithoutACopyAndReopenedFromItsCounts) {
    const QString text = longerBook();
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    const QList<int> offsets = offsetsThrough(int(text.size()));
    const QList<int> lines = fieldLines(*opened(text, folder), offsets);
    ASSERT_EQ(keptFiles(folder).size(), 1);
    const QString file = folder + u'/' + keptFiles(folder).first();
    const struct {
        const char* what;
        QByteArray bytes;
        bool asItIs;
    } forms[] = {
        {"as it is", text.toUtf8(), true},
        {"CR LF ends and a byte-order mark",
         "\xEF\xBB\xBF" + QString(text).replace(u'\n', QStringLiteral("\r\n")).toUtf8(), false},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        ageFiles(folder);
        const ino_t written = inodeOf(file);
        writeFile(path, form.bytes);
        auto reopened = openedFromFile(path, folder);
        EXPECT_TRUE(readNotWritten(file, written)) << "the kept counts were taken";
        EXPECT_EQ(keptFiles(folder).size(), 1);
        if (form.asItIs) {
            EXPECT_EQ(reopened->textCopiesForCounting(), 0u);
        }
        EXPECT_EQ(fieldLines(*reopened, offsets), lines);
        EXPECT_EQ(reopened->text(), text);
    }

    // Nothing kept: counted from the file, the numbers the field's own.
    QDir(folder).removeRecursively();
    writeFile(path, text.toUtf8());
    auto counted = openedFromFile(path, folder);
    EXPECT_EQ(counted->textCopiesForCounting(), 0u) << "read from the file, not copied";
    EXPECT_EQ(keptFiles(folder).size(), 1);
    EXPECT_EQ(fieldLines(*counted, offsets), lines);
    expectOwnLines(*counted, offsets);
}

// A book file changed on disk after the field took its text is never taken
// for that text: a count that reads it finds it changed and counts the
// document's own text instead, so the numbers stay the field's own.
TEST_F(LineCountCacheTest, ABookFileChangedOnDiskIsNotTakenForTheText) {
    const QString text = longerBook();
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    writeFile(path, text.toUtf8());
    auto field = openedFromFile(path, folder);
    // Changed in place, the same size: short words became long ones and
    // the other way round, far into the file.
    QByteArray changed = text.toUtf8();
    const qsizetype far = changed.size() * 3 / 4;
    changed.replace(far, 22, "a b c d e f g h i j k ");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(changed);
    }
    const quint64 copies = field->textCopiesForCounting();
    // Counted anew at another width, from the file unless it has changed.
    field->resize(433, 300);
    ASSERT_TRUE(settles(*field));
    EXPECT_EQ(field->textCopiesForCounting(), copies + 1) << "the document's text counted";
    EXPECT_EQ(field->text(), text);
    expectOwnLines(*field, offsetsThrough(field->textLength()));
}

// A cache folder that cannot be made or written changes nothing the user
// sees.
TEST_F(LineCountCacheTest, AFolderThatCannotBeWrittenChangesNothing) {
    const QString text = book();
    QFile blocker(dir.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    for (const QString& unusable : {blocker.fileName() + QStringLiteral("/line-counts"),
                                    readOnly + QStringLiteral("/line-counts"), readOnly}) {
        SCOPED_TRACE(unusable.toStdString());
        if (unusable.startsWith(readOnly) && geteuid() == 0) continue; // root writes anyway
        auto field = opened(text, unusable);
        const QList<int> offsets = offsetsThrough(field->textLength());
        expectOwnLines(*field, offsets);
        EXPECT_TRUE(keptFiles(unusable).isEmpty());
    }
    QFile::setPermissions(readOnly,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Unless told otherwise, the counts go to the user's cache folder, never
// beside the books.
TEST(LineCountCacheFolder, CountsGoToTheUsersCacheFolderAndNowhereElse) {
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    ASSERT_FALSE(cacheHome.isEmpty()) << "tests run with a private cache folder";
    EXPECT_TRUE(cache::defaultFolder().startsWith(cacheHome + u'/'));
    EXPECT_TRUE(cache::defaultFolder().endsWith(QStringLiteral("/line-counts")));
    const QString shelf = platform::documentsFolder();
    QDir().mkpath(shelf);
    const QStringList before = QDir(shelf).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The test's own cache folder: emptied, so that the count runs and keeps.
    ASSERT_TRUE(QDir(cache::defaultFolder()).removeRecursively());
    // A field told nothing keeps its counts there.
    BookTextField field;
    field.resize(420, 300);
    field.show();
    field.setText(book(3));
    ASSERT_TRUE(settles(field));
    EXPECT_EQ(keptFiles(cache::defaultFolder()).size(), 1);
    EXPECT_EQ(QDir(shelf).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(cache::defaultFolder().startsWith(shelf));
}

// The file format on its own: counts of any size come back as written, and
// the folder keeps only the most recent files.
TEST_F(LineCountCacheTest, FilesKeepAnyCountAndTheFolderStaysBounded) {
    const std::vector<int> counts{1, 2, 254, 255, 256, 70'000, 1, 1 << 24};
    ASSERT_TRUE(cache::write(folder, "key", counts));
    EXPECT_EQ(cache::read(folder, "key", qsizetype(counts.size())), counts);
    EXPECT_EQ(cache::read(folder, "key", qsizetype(counts.size()) + 1), std::nullopt);
    EXPECT_EQ(cache::read(folder, "kex", qsizetype(counts.size())), std::nullopt);
    EXPECT_FALSE(cache::write(folder, "bad", {1, 0, 2})) << "a paragraph has at least one line";
    EXPECT_FALSE(cache::write(folder, "bad", {1, (1 << 24) + 1}));

    for (int i = 0; i < cache::MaxFiles + 5; ++i)
        ASSERT_TRUE(cache::write(folder, QByteArray::number(i), {1, 2, 3}));
    EXPECT_EQ(keptFiles(folder).size(), cache::MaxFiles);
    EXPECT_EQ(cache::read(folder, QByteArray::number(cache::MaxFiles + 4), 3),
              (std::vector<int>{1, 2, 3}))
        << "the newest file stays";

    // Large files: the byte bound holds too.
    const std::vector<int> big(size_t(cache::MaxBytes / 3), 7);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(cache::write(folder, "big" + QByteArray::number(i), big));
    qint64 bytes = 0;
    for (const QString& name : keptFiles(folder))
        bytes += QFileInfo(folder + u'/' + name).size();
    EXPECT_LE(bytes, cache::MaxBytes);
    EXPECT_TRUE(cache::read(folder, "big3", qsizetype(big.size())).has_value());
}

TEST(TextDigest, TheSameTextGivesTheSameDigestInAnyOrder) {
    const QString text = book().repeated(4); // several pieces
    const auto digestOf = [](const QString& t, bool backwards) {
        const QByteArray bytes = t.toUtf8();
        book_field::TextDigest d(bytes, '\n');
        for (int i = 0; i < d.pieces(); ++i)
            d.digest(backwards ? d.pieces() - 1 - i : i);
        return std::pair{d.result(), d.paragraphs()};
    };
    const auto forwards = digestOf(text, false);
    EXPECT_EQ(digestOf(text, true), forwards);
    EXPECT_EQ(forwards.second, text.count(u'\n') + 1);
    QString changed = text;
    changed[changed.size() - 1] = u'x';
    EXPECT_NE(digestOf(changed, false).first, forwards.first);
    EXPECT_NE(digestOf(QString(), false).first, forwards.first);
    EXPECT_EQ(digestOf(QString(), false).second, 1);

    // Given a stretch at a time to a thread of its own, in stretches of any
    // size: the same digest.
    const QByteArray bytes = text.toUtf8();
    for (const qsizetype stretch : {qsizetype(1000), qsizetype(300'001), bytes.size()}) {
        SCOPED_TRACE(stretch);
        book_field::TextDigestRun run('\n');
        for (qsizetype at = 0; at < bytes.size(); at += stretch)
            run.add(QByteArrayView(bytes).sliced(at, std::min(stretch, bytes.size() - at)));
        run.finish();
        EXPECT_EQ(run.digest().result(), forwards.first);
        EXPECT_EQ(run.digest().paragraphs(), forwards.second);
        EXPECT_EQ(run.digest().size(), bytes.size());
    }
    book_field::TextDigestRun empty('\n');
    empty.finish();
    EXPECT_EQ(empty.digest().result(), digestOf(QString(), false).first);
}

} // namespace
