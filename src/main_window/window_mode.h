#pragma once

// What the main window is doing. The window is in one mode at a time, and
// the mode alone says which of its controls can be used (see
// MainWindow::setMode). The search buttons inside the Find group also follow
// the search: Find wants text to look for, Next and Previous want hits.
enum class WindowMode {
    NoBook,        // nothing loaded: a book can be got, chosen or made from a file
    ReadyToMake,   // Get Book was pressed: Make Book takes the clipboard
    BookOpen,      // a book is loaded and the user reads, pages, finds
    BookReadToEnd, // as BookOpen, but reading aloud reached the end: Read to Me
                   // waits until the user moves somewhere else
    ReadingAloud,  // only Stop Reading
    ChoosingBook,  // the bookshelf window is open over the loaded book
    MakingBook,    // the trimming and the reflow (and storing before them)
    NamingBook,    // the new book waits for its title in the save window
};
