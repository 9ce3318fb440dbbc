#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <array>
#include <memory>

class QFont;
class QString;
class QTextOption;

namespace book_field {

// The display lines of a paragraph laid out in the font and text option at
// the line width, as the field's document layout wraps it: the count every
// other way of counting must give.
int laidOutLines(const QString& paragraph, const QFont& font, const QTextOption& option,
                 qreal width);

// Counts the display lines of a paragraph of plain text exactly as a
// QTextLayout in the given font, text option and line width wraps it, many
// times faster than laying it out, for paragraphs in the characters most
// books are written in: Latin letters, digits, spaces and punctuation.
//
// Laying out a paragraph finds its script and direction runs, shapes them,
// works out every character's Unicode properties and only then breaks it
// into lines. Text shown without shaping needs far less: each character
// keeps the one advance its glyph has, and a line ends at a break
// opportunity. So the advances and right bearings are measured once, from
// the very font engine the layout uses; the break opportunities come from
// Qt's own line breaking rules; and the lines are filled step for step as
// Qt's line breaking fills them: the same widths in 64ths of a pixel, the
// same negative right bearings, even the runs of at most 4096 characters a
// layout works in.
//
// A paragraph holding any other character (another script, a tab, a
// control), or whose wrap would fall back to breaking inside a word, is
// left to a real layout: linesOf() answers 0.
//
// Made on the thread that lays out in the font (the GUI thread), where its
// glyphs are measured; once made, any thread may count with it.
class WrapCount {
public:
    // Nothing when the counts could not be the layout's: without the fast
    // path (see qtPrivateOn()), for a font that is shaped or spaced or
    // capitalized, a text option that shows or keeps spaces, or wrapping
    // other than at word boundaries.
    static std::shared_ptr<const WrapCount> make(const QFont& font, const QTextOption& option,
                                                 qreal width);

    // The paragraph's display lines, or 0 when it needs a real layout. An
    // empty paragraph has one line.
    int linesOf(QStringView paragraph) const;
    // The same, of a paragraph in UTF-8.
    int linesOf(QByteArrayView paragraph) const;

private:
    struct Glyph {
        // The advance, and the right bearing where it is negative (the ink
        // reaching past the advance), in 64ths of a pixel.
        qint32 advance = 0;
        qint32 rightBearing = 0;
        bool known = false;
        // A space the line may break after, rather than a no-break one.
        bool space = false;
        // The character's line-break class where whether a line may break
        // between it and the next character depends on their two classes
        // alone; Unpaired where it takes Qt's whole line breaking: numbers,
        // whose rules reach back over several characters, and classes the
        // table below leaves out.
        quint8 breakClass = Unpaired;
    };
    static constexpr quint8 Unpaired = 0xff;
    // As many classes as Qt's pair table of line breaks has, up to
    // zero-width spaces and combining marks, which are left out.
    static constexpr int PairedClasses = 20;

    WrapCount() = default;
    const Glyph* glyphOf(char16_t c) const;

    static constexpr char16_t LatinEnd = 0x250;
    static constexpr char16_t PunctuationFrom = 0x2000;
    static constexpr char16_t PunctuationEnd = 0x2070;
    std::array<Glyph, LatinEnd> latin_{};
    std::array<Glyph, PunctuationEnd - PunctuationFrom> punctuation_{};
    // Whether a line may break between a character of one class and one of
    // another right after it, as Qt's line breaking decides it, asked of
    // Qt for each pair.
    std::array<std::array<bool, PairedClasses>, PairedClasses> breaksBetween_{};
    qint32 width_ = 0;
    qint32 minimumRightBearing_ = 0;
};

} // namespace book_field
