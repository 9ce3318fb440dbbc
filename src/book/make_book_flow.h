#pragma once

#include "book/book_text.h"

#include <QObject>
#include <QString>

namespace book {

// The book being made, on its way from the text the user hands over to the
// text the reflow is given, and whether that text had the site's markers.
// The main window makes one; Make Book, Trim Book and Make Book from File pass
// through it. Each stage's text is taken out when the next one begins, so no
// copy of a multi-megabyte e-text lingers once the book is made.
class MakeBookFlow : public QObject {
    Q_OBJECT
public:
    explicit MakeBookFlow(QObject* parent = nullptr);

    // The text as it was handed over, before trimming: the field with the
    // clipboard pasted in, or an e-text file's whole text. Before the paste
    // it is the field as it was, to be put back when the clipboard is empty.
    const QString& untrimmedText() const { return untrimmedText_; }
    void setUntrimmedText(QString text);
    QString takeUntrimmedText();

    // The text waiting for the reflow, and how the reflow is to treat its
    // single line breaks.
    const QString& textToReflow() const { return textToReflow_; }
    ReflowMode reflowMode() const;
    // Cut from between the site's markers: lines are joined into paragraphs.
    void setTrimmedText(QString text);
    // No markers were found and the user chose to go on: the whole text is
    // kept, and so are its line breaks, which may be verse or a table.
    void setTextWithoutMarkers(QString text);
    // Whether the text on its way to the reflow came without the site's
    // markers. It stays so until the reflow is over.
    bool lacksSiteMarkers() const { return lacksSiteMarkers_; }
    QString takeTextToReflow();
    // The next book is again expected to come with the markers.
    void finishReflow();

    // No text waits at any stage and no flag is left up: what the flow looks
    // like between books.
    bool isIdle() const;

private:
    QString untrimmedText_;
    QString textToReflow_;
    bool lacksSiteMarkers_ = false;
};

} // namespace book
