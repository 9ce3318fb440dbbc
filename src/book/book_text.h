#pragma once

#include <QString>
#include <QStringView>
#include <functional>

// Turning a pasted e-text into a book, without any widget: line ends made
// uniform, the site's header and footer cut away, hard-wrapped lines joined
// into one line per paragraph.
namespace book {

// The text with CR LF pairs and lone CRs turned into LF and a leading
// byte-order mark dropped. The rules below only know the line feed.
QString normalizeLineEnds(QStringView text);

// The part of an e-text between its start-of-book line and its end-of-book
// marker. found is false when the markers are missing or do not frame such
// lines; text is then empty.
struct TrimResult {
    bool found = false;
    QString text;
};
TrimResult trimGutenberg(QStringView text);

enum class ReflowMode {
    Join,      // single line breaks become spaces
    KeepLines, // single line breaks survive (texts without header and footer)
};

// Called with the number of input characters still waiting: first the whole
// length, then after every chunk of ChunkSize characters, last 0.
using Progress = std::function<void(qsizetype waiting)>;
inline constexpr qsizetype ChunkSize = 2000;

// The reflowed text followed by two line feeds. Tabs are deleted, a blank
// line (two line feeds) stays a paragraph break, a single line feed becomes a
// space (or stays, in KeepLines mode), and a space followed by a space of the
// input is dropped. Pairs are seen across the whole text, so no paragraph
// break is ever lost at a chunk edge.
QString reflow(QStringView text, ReflowMode mode, const Progress& progress = {});

} // namespace book
