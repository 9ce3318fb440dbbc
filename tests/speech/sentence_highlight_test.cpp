/*
 * Tests sentence marking and the sentence highlight in the book field. speech::markUpSentences is
 * checked on its own: each case's sentence ranges are cut from the input and compared, and its
 * SSML is parsed back to check that it is well formed, that its character data is the input (or
 * the input with its control characters turned into spaces), and that marks named 0, 1, ... sit at
 * each sentence's start. The fixture tests call the window's reachSentence callback by hand and
 * read the highlight back, either as the extra selection painted in sentenceColour or as pixels of
 * that colour in a grab of the field.
 */
#include "book_field/book_field.h"
#include "main_window/layout.h"
#include "speech/sentence_highlight.h"
#include "speech/speech_markup.h"
#include "speech_fixture.h"

#include <QImage>
#include <QTextEdit>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

using speechtest::madeBook;
using speechtest::paragraphStart;

// What the SSML says, read back as a speech server reads it: the text, and
// the offset in that text of every mark, by name.
struct ReadBack {
    QString text;
    QList<std::pair<QString, int>> marks;
    bool wellFormed = false;
};
// Character data is gathered in document order, so escaped characters such as &amp; come back as
// the characters they stand for; each mark's offset is the length gathered before its start tag,
// in UTF-16 units, the same units as the sentence offsets.
ReadBack readBack(const QString& ssml) {
    ReadBack r;
    QXmlStreamReader xml(ssml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) r.text += xml.text();
        if (xml.isStartElement() && xml.name() == u"mark")
            r.marks.append(
                {xml.attributes().value(QStringLiteral("name")).toString(), int(r.text.size())});
    }
    // The loop also stops at the first parse error, because atEnd is then true, so the text and
    // marks may be partial when this is false.
    r.wellFormed = !xml.hasError();
    return r;
}

TEST(SpeechMarkup, EveryMarkStandsBeforeItsSentenceAndTheTextComesThroughWhole) {
    const struct {
        const char* name;
        QString text;
        QStringList sentences;
        QString spoken; // the text as the server gets it, when not the same
    } cases[] = {
        {"plain",
         u"One here. Two there! Three?\n"_s,
         {u"One here."_s, u"Two there!"_s, u"Three?"_s},
         {}},
        {"what XML gives a meaning",
         u"Tom & \"Jerry\" <cat> 'n' mouse. Next.\n"_s,
         {u"Tom & \"Jerry\" <cat> 'n' mouse."_s, u"Next."_s},
         {}},
        {"control characters",
         u"Bell\u0007 and\u0001 form\u000c feed.\n"_s,
         {u"Bell\u0007 and\u0001 form\u000c feed."_s},
         u"Bell  and  form  feed.\n"_s},
        {"leading spaces", u"   Indented start. End"_s, {u"Indented start."_s, u"End"_s}, {}},
        {"nothing to say", u" \n"_s, {}, {}},
        {"beyond the basic plane",
         u"Smile \U0001F600 now. Yes.\n"_s,
         {u"Smile \U0001F600 now."_s, u"Yes."_s},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const speech::SpeechMarkup m = speech::markUpSentences(c.text);
        QStringList sentences;
        // Sentence ranges index into the input text, not into the SSML.
        for (const auto& s : m.sentences)
            sentences << c.text.mid(s.start, s.length);
        EXPECT_EQ(sentences, c.sentences);

        const ReadBack r = readBack(m.ssml);
        ASSERT_TRUE(r.wellFormed) << m.ssml.toStdString();
        EXPECT_EQ(r.text, c.spoken.isEmpty() ? c.text : c.spoken);
        // One mark per sentence, so "nothing to say" expects no sentences and no marks.
        ASSERT_EQ(r.marks.size(), m.sentences.size());
        for (int i = 0; i < r.marks.size(); ++i) {
            // Marks are named by their index and stand at the sentence start: in "plain", at 0, 10
            // and 21; in "leading spaces" the first is at 3, past the spaces; beyond the basic
            // plane the emoji counts as two units, so "Yes." is at 14.
            EXPECT_EQ(r.marks[i].first, QString::number(i));
            EXPECT_EQ(r.marks[i].second, m.sentences[i].start) << "mark " << i;
        }
    }
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Only these four roles are set; every other role keeps the default palette's colour.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    p.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    return p;
}

QPalette lightPalette() {
    QPalette p;
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    return p;
}

class SentenceHighlight : public speechtest::ReadAloudTest {
protected:
    // Finds the first extra selection painted exactly in sentenceColour of the field's current
    // palette, so a palette change changes the colour looked for; {-1, -1} when there is none.
    std::pair<int, int> highlighted() const {
        for (const QTextEdit::ExtraSelection& s : w->bookField()->extraSelections())
            if (s.format.background().color() == speech::sentenceColour(w->bookField()->palette()))
                return {s.cursor.selectionStart(), s.cursor.selectionEnd()};
        return {-1, -1};
    }

    // Pixels of the highlight's colour in the field as it is drawn.
    int highlightPixels() {
        // The viewport is rendered as it is drawn now; only exact matches count, so blended edge
        // pixels are left out and the test asks only for a lower bound.
        const QImage shot = w->bookField()->viewport()->grab().toImage();
        const QRgb colour = speech::sentenceColour(w->bookField()->palette()).rgb();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == colour;
        return n;
    }
};

// The first paragraph is 18 characters, so the second starts at 20; its second sentence starts 18
// characters in and is 21 long.
const QStringList Paragraphs{QStringLiteral("A short first one."),
                             QStringLiteral("Second paragraph. It has two sentences."),
                             QStringLiteral("Third.")};

TEST_F(SentenceHighlight, MarksTheSentenceReachedInTheStretchBeingRead) {
    const int second = paragraphStart(Paragraphs, 1);
    openBook(madeBook(Paragraphs), second, 0);
    child<QPushButton>(w, "MySpeak")->click();
    ASSERT_TRUE(speech->reachSentence);
    // Offsets are relative to the stretch being read; the field adds the stretch's start, so 18
    // and 21 become 38 to 59 in the book.
    speech->reachSentence(18, 21); // "It has two sentences."
    EXPECT_EQ(highlighted(), (std::pair{second + 18, second + 39}));
    EXPECT_EQ(w->bookField()->text().mid(second + 18, 21), u"It has two sentences."_s);
    // The highlight is an extra selection; the insertion point stays at the start of the stretch,
    // with nothing selected.
    EXPECT_EQ(w->bookField()->selStart(), second);
    EXPECT_EQ(w->bookField()->selLength(), 0);

    // The stretch is spoken: the highlight goes with it, and the next
    // stretch's sentences count from its own start.
    speakThrough();
    EXPECT_EQ(highlighted(), (std::pair{-1, -1}));
    // The stretch is now the third paragraph, at 20 + 39 + 2 = 61, so 0 and 6 mark 61 to 67,
    // "Third.".
    speech->reachSentence(0, 6);
    const int third = paragraphStart(Paragraphs, 2);
    EXPECT_EQ(highlighted(), (std::pair{third, third + 6}));
    child<QPushButton>(w, "MyStop")->click();
    EXPECT_EQ(highlighted(), (std::pair{-1, -1}));
    // Stop leaves the insertion point at the start of the stretch that was being read.
    EXPECT_EQ(w->bookField()->selStart(), third);
}

TEST_F(SentenceHighlight, ShowsAtEveryFontSizeOnALightAndADarkPalette) {
    openBook(madeBook(Paragraphs));
    for (const QPalette& palette : {lightPalette(), darkPalette()}) {
        const QColor colour = speech::sentenceColour(palette);
        const QColor text = palette.color(QPalette::Text);
        // 4.5 is the ratio text needs on the highlight; 1.3 only asks that the highlight can be
        // told from the background.
        EXPECT_GE(contrast(colour, text), 4.5) << "the text is hard to read on the highlight";
        EXPECT_GE(contrast(colour, palette.color(QPalette::Base)), 1.3)
            << "the highlight hardly differs from the background";

        w->bookField()->setPalette(palette);
        for (int size : layout::FontSizes) {
            SCOPED_TRACE(size);
            w->bookField()->setTextSize(size);
            // Each reading starts at the first paragraph, so sentence 0 to 18 is "A short first
            // one." every time.
            w->bookField()->setSelection(0, 0);
            child<QPushButton>(w, "MySpeak")->click();
            speech->reachSentence(0, 18);
            // The painted area must grow with the text: at a size of 12, more than 120 pixels.
            EXPECT_GT(highlightPixels(), size * 10) << "at " << size << " points";
            child<QPushButton>(w, "MyStop")->click();
            EXPECT_EQ(highlightPixels(), 0);
        }
    }
}

TEST_F(SentenceHighlight, ASentenceOutOfViewIsScrolledIntoView) {
    QStringList sentences;
    // Three hundred sentences in one paragraph push sentence 250 far below the first screen.
    for (int i = 0; i < 300; ++i)
        sentences << u"Sentence number %1 of a very long paragraph."_s.arg(i);
    const QString paragraph = sentences.join(u' ');
    openBook(madeBook({paragraph, u"After."_s}));
    child<QPushButton>(w, "MySpeak")->click();
    // The paragraph is the book's first, so its offsets are the book's; the search text ends in
    // "250 of", so shorter numbers cannot match.
    const int start = int(paragraph.indexOf(sentences[250]));
    speech->reachSentence(start, int(sentences[250].size()));
    QTextCursor at(w->bookField()->document());
    at.setPosition(start);
    const QRect rect = w->bookField()->cursorRect(at);
    // The start of the sentence lies inside the viewport only if the field scrolled to it.
    EXPECT_TRUE(w->bookField()->viewport()->rect().contains(rect))
        << "the sentence is at y " << rect.y() << " of a view "
        << w->bookField()->viewport()->height() << " high";
    // Scrolling to the sentence leaves the insertion point where the reading began.
    EXPECT_EQ(w->bookField()->selStart(), 0);
}

} // namespace
