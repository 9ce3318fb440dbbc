#include "book_field/wrap_count.h"

#include "book_field/qt_private.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>
#if PARLAVOX_QT_PRIVATE
#include <QtCore/private/qunicodetables_p.h>
#include <QtCore/private/qunicodetools_p.h>
#include <QtGui/private/qfixed_p.h>
#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>
#include <algorithm>
#include <vector>
#endif

namespace book_field {

int laidOutLines(const QString& paragraph, const QFont& font, const QTextOption& option,
                 qreal width) {
    if (paragraph.isEmpty()) return 1;
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

#if !PARLAVOX_QT_PRIVATE

// Built without Qt's private classes: no count is made, and every paragraph
// is laid out.
std::shared_ptr<const WrapCount> WrapCount::make(const QFont&, const QTextOption&, qreal) {
    return {};
}

int WrapCount::linesOf(QStringView) const {
    return 0;
}

int WrapCount::linesOf(QByteArrayView) const {
    return 0;
}

#else

namespace {

// A layout shapes and breaks its text in runs of at most this many
// characters (Qt's item length).
constexpr int RunLength = 4096;
// Qt marks a right bearing not yet looked up by one pixel, which no
// negative bearing can be.
constexpr qint32 NotLookedUp = 64;
// Wider than any line; Qt stops adding to a word at QFIXED_MAX.
constexpr qint32 TooWide = qint32(1) << 28;

// Whether a character lays out as a plain glyph of its own in a left-to-right
// Latin run: printed, not a tab or separator, of the Latin or common script,
// and of no right-to-left direction.
bool plainLatin(char16_t c) {
    if (!QChar::isPrint(c) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter)
        return false;
    const QChar::Script script = QChar::script(c);
    if (script != QChar::Script_Common && script != QChar::Script_Latin) return false;
    switch (QChar::direction(c)) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirWS:
        break;
    default:
        return false;
    }
    const auto width = QUnicodeTables::eastAsianWidth(char32_t(c));
    return width != QUnicodeTables::EastAsianWidth::F &&
           width != QUnicodeTables::EastAsianWidth::W && width != QUnicodeTables::EastAsianWidth::H;
}

} // namespace

std::shared_ptr<const WrapCount> WrapCount::make(const QFont& font, const QTextOption& option,
                                                 qreal width) {
    if (!qtPrivateOn()) return {};
    if (option.wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere ||
        option.textDirection() == Qt::RightToLeft ||
        (option.flags() & (QTextOption::ShowTabsAndSpaces | QTextOption::IncludeTrailingSpaces |
                           QTextOption::ShowLineAndParagraphSeparators)))
        return {};
    QFontPrivate* d = QFontPrivate::get(font);
    // Shaped text has kerning and ligatures, so no one advance per character.
    if (!(font.styleStrategy() & QFont::PreferNoShaping) || d->letterSpacing != 0 ||
        d->wordSpacing != 0 || font.capitalization() != QFont::MixedCase)
        return {};
    // Latin and common text lays out in the engine of the common script.
    QFontEngine* engine = d->engineForScript(QChar::Script_Common);
    if (!engine || engine->type() == QFontEngine::Box) return {};
    QFontEngine* primary = engine->type() == QFontEngine::Multi
                               ? static_cast<QFontEngineMulti*>(engine)->engine(0)
                               : engine;
    std::shared_ptr<WrapCount> count(new WrapCount);
    count->width_ = QFixed::fromReal(std::min<qreal>(width, QFIXED_MAX)).value();
    count->minimumRightBearing_ =
        std::min(QFixed(), QFixed::fromReal(engine->minRightBearing())).value();
    const auto measure = [&](char16_t c, Glyph& glyph) {
        // Characters the first font lacks come from fallback fonts, which
        // would first have to be found and loaded: those are left to a
        // layout.
        if (!plainLatin(c) || primary->glyphIndex(c) == 0) return;
        const QChar ch(c);
        QGlyphLayoutArray<2> glyphs;
        int n = 2;
        if (!engine->stringToCMap(&ch, 1, &glyphs, &n, {}) || n != 1 || glyphs.glyphs[0] == 0)
            return;
        qreal bearing = 0;
        engine->getGlyphBearings(glyphs.glyphs[0], nullptr, &bearing);
        glyph.advance = glyphs.advances[0].value();
        glyph.rightBearing = std::min(QFixed::fromReal(bearing), QFixed()).value();
        glyph.space = QChar::isSpace(c) && QChar::decompositionTag(c) != QChar::NoBreak;
        glyph.known = glyph.advance >= 0 && glyph.advance < TooWide / RunLength;
    };
    // A character of each class, to ask Qt whether a line breaks between two
    // classes.
    std::array<char16_t, PairedClasses> ofClass{};
    const auto classify = [&](char16_t c, Glyph& glyph) {
        if (!glyph.known || glyph.space) return;
        const auto breakClass = QUnicodeTables::lineBreakClass(char32_t(c));
        if (breakClass >= PairedClasses || breakClass == QUnicodeTables::LineBreak_NU) return;
        glyph.breakClass = quint8(breakClass);
        if (!ofClass[breakClass]) ofClass[breakClass] = c;
    };
    for (char16_t c = 0; c < LatinEnd; ++c) {
        measure(c, count->latin_[c]);
        classify(c, count->latin_[c]);
    }
    for (char16_t c = PunctuationFrom; c < PunctuationEnd; ++c) {
        measure(c, count->punctuation_[c - PunctuationFrom]);
        classify(c, count->punctuation_[c - PunctuationFrom]);
    }
    // Between two characters that are neither spaces nor digits, Qt breaks
    // by their classes alone: the class before and the class after, with no
    // space between to make an indirect break, and no number whose rules
    // undo breaks inside it.
    for (int before = 0; before < PairedClasses; ++before) {
        for (int after = 0; after < PairedClasses; ++after) {
            if (!ofClass[before] || !ofClass[after]) continue;
            const char16_t pair[2]{ofClass[before], ofClass[after]};
            QCharAttributes attributes[3]{};
            QUnicodeTools::initCharAttributes(
                QStringView(pair, 2), nullptr, 0, attributes,
                QUnicodeTools::CharAttributeOptions(QUnicodeTools::LineBreaks |
                                                    QUnicodeTools::HangulLineBreakTailoring));
            count->breaksBetween_[before][after] = attributes[1].lineBreak;
        }
    }
    return count;
}

inline const WrapCount::Glyph* WrapCount::glyphOf(char16_t c) const {
    const Glyph* glyph = nullptr;
    if (c < LatinEnd)
        glyph = &latin_[c];
    else if (c >= PunctuationFrom && c < PunctuationEnd)
        glyph = &punctuation_[c - PunctuationFrom];
    return glyph && glyph->known ? glyph : nullptr;
}

int WrapCount::linesOf(QByteArrayView paragraph) const {
    // ASCII, most paragraphs of most books, widens without a decoder.
    thread_local std::vector<char16_t> wide;
    wide.resize(size_t(paragraph.size()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(paragraph.data());
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        if (bytes[i] >= 0x80) return linesOf(QStringView(QString::fromUtf8(paragraph)));
        wide[size_t(i)] = bytes[i];
    }
    return linesOf(QStringView(wide.data(), paragraph.size()));
}

// Follows the line breaking of QTextLine::setLineWidth() (QTextLine's
// layout_helper in Qt 6.4) for text of plain glyphs without shaping, a line
// at a time: words gather in a pending stretch and spaces after them in
// another, and at each break opportunity the pending stretches join the
// line unless it would then be wider than the line width.
int WrapCount::linesOf(QStringView paragraph) const {
    const int n = int(paragraph.size());
    if (n == 0) return 1;
    if (paragraph.size() > qsizetype(TooWide / 64)) return 0;
    const char16_t* text = paragraph.utf16();
    thread_local std::vector<const Glyph*> glyphsOf;
    glyphsOf.resize(size_t(n));
    const Glyph** const glyphs = glyphsOf.data();
    bool paired = true;
    for (int i = 0; i < n; ++i) {
        const Glyph* glyph = glyphOf(text[i]);
        if (!glyph) return 0;
        glyphs[i] = glyph;
        paired = paired && (glyph->breakClass != Unpaired || glyph->space);
    }
    // Where the pairs of classes cannot tell, Qt's line breaking goes
    // through the whole paragraph.
    thread_local std::vector<QCharAttributes> attributesOf;
    if (!paired) {
        attributesOf.resize(size_t(n) + 1);
        QUnicodeTools::initCharAttributes(
            paragraph, nullptr, 0, attributesOf.data(),
            QUnicodeTools::CharAttributeOptions(QUnicodeTools::LineBreaks |
                                                QUnicodeTools::HangulLineBreakTailoring));
    }
    const QCharAttributes* const attributes = attributesOf.data();
    // Whether a line may break before the character at, which follows one
    // that is not a space: the layout asks nowhere else.
    const auto breakBefore = [&](int at) {
        if (!paired) return bool(attributes[at].lineBreak);
        return breaksBetween_[glyphs[at - 1]->breakClass][glyphs[at]->breakClass];
    };

    const auto space = [&](int at) { return glyphs[at]->space; };
    const auto advance = [&](int at) { return glyphs[at]->advance; };
    const auto bearing = [&](int at) { return glyphs[at]->rightBearing; };
    const int runs = (n + RunLength - 1) / RunLength;
    int lines = 0;
    for (int from = 0;;) {
        ++lines;
        qint32 lineWidth = 0, wordWidth = 0, spaceWidth = 0;
        int lineLength = 0, wordLength = 0, spaceLength = 0;
        qint32 rightBearing = NotLookedUp;
        // The glyph whose bearing counts if the line ends before the word
        // at hand, by its character's place; -1 for none.
        int previous = -1;
        bool lastWasSpace = true;
        int run = -1, runStart = 0, runEnd = 0;
        int next = from / RunLength;
        int at = from;
        const auto negativeBearing = [&] {
            return rightBearing == NotLookedUp ? 0 : -rightBearing;
        };
        // Takes the pending word and spaces into the line, unless the line
        // holds something already and would be too wide with them.
        const auto full = [&] {
            if (lineLength && lineWidth + wordWidth + spaceWidth + negativeBearing() > width_)
                return true;
            lineWidth += wordWidth + spaceWidth;
            lineLength += wordLength + spaceLength;
            wordWidth = spaceWidth = 0;
            wordLength = spaceLength = 0;
            return false;
        };
        // The glyph before the place reached, as the layout looks it up:
        // through the character's index in its own run, in the glyphs of
        // the run at hand. At the start of a run that is not the glyph
        // before but one further on, or none; it is the layout's to choose.
        const auto saveGlyph = [&] {
            previous = -1;
            if (at == 0) return;
            const int index = (at - 1) % RunLength;
            if (index < runEnd - runStart) previous = runStart + index;
        };
        while (next < runs) {
            rightBearing = NotLookedUp;
            if (next != run) {
                run = next;
                runStart = run * RunLength;
                runEnd = std::min(n, runStart + RunLength);
                at = std::max(from, runStart);
            }
            if (space(at)) {
                lastWasSpace = true;
                while (at < runEnd && space(at)) {
                    spaceWidth += advance(at);
                    ++spaceLength;
                    ++at;
                }
                if (spaceWidth > width_) {
                    // Spaces past the end of the line are dropped.
                    spaceWidth = width_;
                    goto found;
                }
            } else {
                lastWasSpace = false;
                bool breakable = false;
                saveGlyph();
                do {
                    wordWidth += advance(at);
                    ++wordLength;
                    ++at;
                    if (at >= n || space(at) || breakBefore(at)) {
                        breakable = true;
                        break;
                    }
                } while (at < runEnd);
                if (wordWidth >= TooWide) return 0;
                if (breakable) {
                    // The last glyph's ink counts only where it could
                    // reach past the line.
                    if (lineWidth + wordWidth + spaceWidth - minimumRightBearing_ > width_)
                        rightBearing = bearing(at - 1);
                    if (full()) {
                        if (previous >= 0) rightBearing = bearing(previous);
                        goto found;
                    }
                }
                saveGlyph();
            }
            if (at == runEnd) next = run + 1;
        }
        full();
    found:
        if (rightBearing == NotLookedUp && !lastWasSpace) rightBearing = bearing(at - 1);
        lineWidth += negativeBearing();
        if (lineLength == 0) {
            lineLength = wordLength;
            lineWidth += wordWidth;
        }
        // A line still too wide holds a word longer than the line, which
        // the layout then breaks anywhere: left to a real layout.
        if (lineWidth > width_) return 0;
        if (lineLength + spaceLength == 0) return 0;
        from += lineLength + spaceLength;
        if (from >= n) return lines;
    }
}

#endif

} // namespace book_field
