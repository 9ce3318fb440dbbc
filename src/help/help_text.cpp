/*
 * Holds the user guide as a table of lines, plus the character ranges of five notes in it.
 * guideText() joins the lines once, on first use, and returns the same string after that.
 * highlights() gives ranges counted in characters of that joined string, so they stay correct only
 * while every line before a note keeps its exact length, spaces and separators included. The help
 * window loads this text first and then styles the ranges.
 */
#include "help/help_text.h"

#include <QStringList>

namespace help {

namespace {

// One entry a line. Every space counts: indented lines begin with four
// spaces, many sentences are parted by two, and the line about the
// "Remember Place" button ends with a space.
constexpr const char* guideLines[] = {
    "Parlavox is an affordable digital book reader compatible with Intel Mac computers running "
    "Snow Leopard (OS 10.6) or later.",
    "",
    "Only digital books in English are supported.",
    "",
    "When you launch Parlavox you see a window with a large text field and multiple controls and "
    "displays.",
    "",
    "Click the \"Get Book\" button to be taken to a web site with a very large number of free "
    "eBooks for download at no charge.",
    "    Browse through the site and choose a book of interest available in plain text, with "
    "us-ascii encoding, and no compression.",
    "    Click on a download link, select all (Command-a), and copy (Command-c).",
    "    Close the browser window, click on the large field in the Parlavox window and click on "
    "the \"Make Book\" button.",
    "",
    "Note:  The user must accept the responsibility to comply with copyright laws.",
    "",
    "These eBooks contain information in addition to the actual book text. \u00A0Parlavox removes "
    "this extra data with a parsing process when the \"Make Book\" button is clicked.",
    "",
    "Because some eBooks use non-standard formatting, this extra information isn't removed "
    "automatically. To use these books,",
    "    Select all text (Command-a), Copy (Command-c).",
    "    Paste (Command-v) into a TextEdit file.",
    "    Delete the text above and below the book text.",
    "    Copy the remaining text (Command-a, Command-c).",
    "    Click on the large Parlavox II field.",
    "    Click on the \"Make Book\" button.",
    "    Click on the \"OK\" button that appears in the message that warns that non-standard "
    "formatting was found.",
    "",
    "During the parsing process, a countdown display is shown.",
    "",
    "When the parsing process is completed, the user is asked to give the eBook a unique name.  "
    "Processed eBooks are saved in a new folder called \"My Bookshelf\" created by Parlavox II on "
    "its first launch.",
    "",
    "New eBooks are scrolled to the beginning.  If you want to hear the eBook read, click where "
    "you want to start and click on the \"Read to Me\" button.  The voice is set in System "
    "Preferences /  Speech / Text to Speech.  Alex is an excellent male voice but you can try a "
    "variety of voices.  (Note:  If you change the voice, you must close and relaunch Parlavox to "
    "hear the new voice.)  The speaking rate should be set to a comfortable rate (probably less "
    "than \"Normal\").  The reading will continue until you click the \"Stop Reading\" button or "
    "you are finished with the eBook.",
    "",
    "If you prefer to read the eBook, use the \"Page Up\" and \"Page Down\" buttons.  If you want "
    "to go to the beginning of the eBook, click on the \"Go to Page 1\" button.",
    "",
    "You can click on \"Remember Place\" to remember a place to return to later.  You may want to "
    "find words or phrases in the eBook; enter the search words in the \"Find Text\" field and "
    "click on the \"Find\" button.  If there are multiple places in the eBook with that string, "
    "you can navigate using the \"Next\" and \"Previous\" buttons.  When you want to return to the "
    "place you left before searching, click on the red \"Return to Place\". ",
    "",
    "You can stop reading an eBook and bring up another eBook by clicking on the \"Select Book\" "
    "button.  Your place will be remembered when you next bring up this eBook.  If you close "
    "Parlavox, the current eBook will be saved along with your place.",
    "",
    "You can edit eBook text and the edited text will be saved automatically.",
    "",
    "If you want to see the definition of a word,  double-click the word (or highlight it with "
    "your mouse) and click on the \"Define\" button.  A new window will be displayed with the "
    "definition.  While this window is open, you can change the word and click on the "
    "\"Refresh\" button to see the definition of the new word.",
    "",
    "The Parlavox window adjusts automatically for the best fit based on the display resolution "
    "(1600 x 1200, 1280 x 800 and 800 x 600).  Note:  If you change the screen resolution, you "
    "should quit Parlavox II and move the Parlavox preference file to the trash.  This file "
    "(titled \"parlavox2.txt\") is located in the Users / ~ / Library / Preferences folder.",
    "",
    "Launching Parlavox loads the last eBook being read, scrolled to where the User stopped "
    "reading.",
    "",
    "eBook text can be displayed with six font sizes (10, 12, 14, 16, 18 and 24) and the "
    "displayed text will be adjusted automatically to fit the window.  Font size and window "
    "location are saved between sessions.",
    "",
    "The Parlavox II icon was designed for the program by its own designer from a licensed stock "
    "picture.",
};

// Builds one QString per entry, in table order. Empty entries stay in the list, so each one
// becomes an empty line between its neighbours.
QString joinLines() {
    QStringList lines;
    for (const char* line : guideLines)
        lines << QString::fromUtf8(line);
    // One carriage return goes between neighbours. For example, lines of 10 and 5 characters give
    // 16 characters, with the second line starting at offset 11; every offset of highlights() is
    // counted this way.
    return lines.join(QChar(u'\r'));
}

} // namespace

// Returns a reference to a function-local static built by the first call. Later calls reuse it, so
// the lines are joined only once and the reference stays valid until the program ends.
const QString& guideText() {
    // The language initialises this static only once, even when two threads make the first call at
    // the same time.
    static const QString text = joinLines();
    return text;
}

// A fixed table whose offset and length count characters of guideText(). For example, {124, 44,
// true} covers characters 124 to 167 and makes them italic as well as bold. Changing any guide
// line before a note moves that note's text away from these numbers.
const std::array<Highlight, 5>& highlights() {
    // Being static and constexpr, the table exists for the whole run, so the returned reference
    // never dangles.
    static constexpr std::array<Highlight, 5> notes{{
        {124, 44, true},
        {465, 54, false},
        {713, 77, true},
        {2013, 93, true},
        {3657, 123, true},
    }};
    return notes;
}

} // namespace help
