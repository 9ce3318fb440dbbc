#pragma once

#include "book_field/book_field.h"
#include "dictionary/dictionary_service.h"
#include "main_window/surroundings.h"
#include "main_window/window_mode.h"
#include "shelf/bookshelf_store.h"

#include <QColor>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class EtextQueue;
namespace book {
class MakeBookFlow;
} // namespace book
namespace navigation {
class FindController;
class ReadingView;
} // namespace navigation
namespace speech {
class ReadAloud;
} // namespace speech
namespace prefs {
class Preferences;
} // namespace prefs

// A label whose text colour is part of the program's state (BookMarkPlace:
// black, no place remembered; red, a place is remembered).
class ColorLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& color);

private:
    QColor color_ = Qt::black;
};

// An area that draws nothing and reports mouse clicks (Canvas1, the
// remembered-place toggle lying over BookMarkPlace). The keyboard and screen
// readers reach it as a button.
class ClickArea : public QWidget {
    Q_OBJECT
public:
    explicit ClickArea(QWidget* parent = nullptr);
public slots:
    // A click from the keyboard, a menu item or a screen reader.
    void click();
signals:
    void mouseDown(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The main window: the book field and every control around it. There is
// exactly one. Its handlers are grouped by subsystem; each group's bodies
// live in the folder of that subsystem.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window reads and changes preferences, and reaches the desktop,
    // speech and spelling through surroundings; its owner keeps both, and
    // they must outlive it.
    MainWindow(prefs::Preferences& preferences, Surroundings& surroundings);
    ~MainWindow() override;

    // Creates the window as the program's start-up does: controls, menus and
    // handlers, the controls' opening handlers, then openAtStartUp. The caller
    // shows it.
    static MainWindow* create(prefs::Preferences& preferences, Surroundings& surroundings);

    // The preferences the window was made with, for the windows that work on
    // its behalf.
    prefs::Preferences& preferences() const { return prefs_; }
    // What the window and the windows it opens reach outside the program.
    Surroundings& surroundings() const { return surroundings_; }
    // The message boxes every subsystem of the window asks through.
    platform::Dialogs& dialogs() const { return *surroundings_.system.dialogs; }

    // The book's text: the field every subsystem reads, pages and speaks.
    // The other controls are the window's own; tests and screen readers
    // find them by their design names (objectName).
    book_field::BookTextField* bookField() const { return bookField_; }

    // The six font-size items, for 10, 12, 14, 16, 18 and 24 points.
    QAction* fontSizeItem(int points) const;

    // The reading position and paging over the book field.
    navigation::ReadingView& readingView() const { return *readingView_; }

    // --- Window events ---
    void openAtStartUp();
    // Stores the loaded book and the preferences; false when the user chose
    // to stay after a failed save, so the window stays open.
    bool storeOnClosing();

    // --- Book preparation ---
    void getBook();
    void makeBook();
    void trimBook();
    void reflowBook();

    // --- Bookshelf ---
    void selectBook();
    void askForTitle();
    // Second half of the opening: brings back the current book and its place.
    void restoreCurrentBook();
    // Every way a stored book is opened: its text at the preferred size, the
    // reading position shown with linesAbove lines above it, the controls a
    // loaded book has. False, with the message shown and no book loaded,
    // when the text cannot be read to its end.
    bool openBook(const QString& title, shelf::StoredBookFile book, int linesAbove);
    // The window with no book: an empty title and the reading controls off.
    void showNoBook();
    // The bookshelf window has closed; without a book chosen there, the
    // window goes on in the mode it had before.
    void bookshelfClosed();

    // --- Reading aloud ---
    void readToMe();
    void stopReading();

    // --- Paging, remembered place, find, font size ---
    void pageUp();
    void pageDown();
    void goToFirstPage();
    // Go to Chapter: the book's chapter headings to choose from; the chosen
    // one goes to the top of the field.
    void goToChapter();
    void resetPlaceLabel();
    bool togglePlace(int x, int y);
    void findInBook();
    void findNext();
    void findPrevious();
    void searchTextChanged();
    // The Font Size items: the book at one of the six sizes, what the user
    // reads kept in view. False when points is not one of them.
    bool setBookFontSize(int points);

    // --- Word definitions ---
    void define();

    // --- Help and printing ---
    bool printHelp();

    // --- The mode ---
    // Puts the window in mode: every control the mode lists is enabled, the
    // others are disabled. The one place the controls are switched on and off
    // (the search buttons inside the Find group aside).
    void setMode(WindowMode mode);
    WindowMode mode() const { return mode_; }
    // The mode of the window with its book as it is: BookOpen with a book
    // loaded, else NoBook.
    WindowMode restingMode() const;
    // The user went elsewhere in the book: after a reading that reached the
    // end, Read to Me works again.
    void movedInBook();

    // --- Helpers shared by the subsystems ---
    // Applies the geometry for a window of w x h: the controls follow their
    // anchors.
    void applyGeometry(int w, int h);
    // The window-size part of the opening (rectangle fitted to the screens,
    // font size, layout table, check mark).
    void applyPreferredGeometry();
    // Gives the book field its height from the layout table for points, as
    // far as the window leaves room, and takes the page step from the lines
    // the field then shows whole at that size.
    void applyLayoutStep(int points);
    // Puts the check mark on the item for points and removes it from the
    // others.
    void checkFontSizeItem(int points);

    // --- Further state of each subsystem: each subsystem adds its members
    // only inside its own section below. ---
    // [book]
    // Make Book from File: the chain of Make Book, fed from e-text files the
    // user chose in the file dialog, dropped on the window, named on the
    // command line or handed over by a later start, never from the
    // clipboard. Several files are made one after another, each through the
    // save window.
    bool makeBooksFromChosenFiles();
    void makeBooksFromFiles(const QStringList& paths);
    // One file through the whole chain. False when the user chose to keep
    // the loaded book, which ends the files still waiting.
    bool makeBookFromFile(const QString& path);
    // Make Book's first steps, shared by both ways in: the groups held, the
    // field's text kept, a loaded book stored or dropped as the user answers.
    // False when the loaded book stays.
    bool makeRoomForNewBook();
    // The trimming without its emptying of the clipboard, then the reflow.
    void trimAndReflow();
    // The title the save window offers for the book being made: the
    // e-text's own; empty for a book from the clipboard. Taking it empties it.
    QString takeOfferedTitle() { return std::exchange(offeredTitle_, QString()); }

private:
    QString offeredTitle_;

public:
    // The book being made, from the text handed over to the reflow.
    book::MakeBookFlow& makeBookFlow() const { return *makeBookFlow_; }

private:
    book::MakeBookFlow* makeBookFlow_ = nullptr; // a child of the window

public:
    // [/book]
    // [shelf]
    // [/shelf]
    // [speech]
    // Reading the book aloud, a stretch at a time.
    speech::ReadAloud& readAloud() const { return *readAloud_; }

private:
    // The last stretch has been spoken: the controls of a book read to its end.
    void readingFinished();
    // Speech failed: the reading stops as Stop Reading leaves it, and the
    // user learns why.
    void readingFailed(const QString& why);
    // The controls as Stop Reading leaves them.
    void showReadingStopped();
    speech::ReadAloud* readAloud_ = nullptr; // a child of the window

public:
    // [/speech]
    // [navigation]
    // Return in FindString presses Find while Find is the default button
    // (a main window has no default-button handling of its own).
    void searchReturnPressed();
    // The search of the book and its hit counts; Next and Previous follow
    // its hitsChanged().
    navigation::FindController& findController() const { return *findController_; }
    // Empties the search field, which drops the search and leaves Find, Next
    // and Previous disabled: after a jump elsewhere the hits no longer lead
    // on from where the user is.
    void clearSearch();

private:
    // Enables Next and Previous as the hits allow, and tells screen readers
    // how many there are.
    void followHits();
    navigation::FindController* findController_ = nullptr; // a child of the window

public:
    // [/navigation]
    // [dictionary]
    // The dictionary Define looks words up in: opened at the first look-up
    // and kept open while the window lives.
    dictionary::DictionaryService& dictionary() const { return *dictionary_; }

private:
    std::unique_ptr<dictionary::DictionaryService> dictionary_;

public:
    // [/dictionary]
    // [help]
    // [/help]

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenus();
    void connectHandlers();
    // The Book and Reading items: each presses its control and is enabled
    // exactly when that control is.
    void createCommandItems();
    // Tab follows the screen.
    void orderFocusChain();
    // The place item's caption follows the label's text.
    void followPlaceLabel();
    // Accepts dropped e-text files on the whole window (bodies in the book
    // folder).
    void setUpMakeBookFromFile();
    EtextQueue* etextQueue_ = nullptr;

    prefs::Preferences& prefs_;
    Surroundings& surroundings_;
    // Every control that sits directly on the window, with its designed
    // rectangle and anchors; the opening moves them for the window's size.
    struct Placement;
    std::vector<Placement> placements_;
    // --- Controls, in order of creation ---
    QGroupBox* findGroup_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
    QPushButton* findPreviousButton_ = nullptr;
    QLabel* findLabel_ = nullptr;
    QLineEdit* findText_ = nullptr;
    QGroupBox* pageGroup_ = nullptr;
    QPushButton* pageUpButton_ = nullptr;
    QPushButton* pageDownButton_ = nullptr;
    QPushButton* firstPageButton_ = nullptr;
    QPushButton* getBookButton_ = nullptr;
    QPushButton* trimBookButton_ = nullptr;
    QPushButton* selectBookButton_ = nullptr;
    QPushButton* saveBookButton_ = nullptr;
    QPushButton* readToMeButton_ = nullptr;
    QPushButton* stopReadingButton_ = nullptr;
    QPushButton* makeBookButton_ = nullptr;
    QGroupBox* booksGroup_ = nullptr;
    QGroupBox* readingGroup_ = nullptr;
    ColorLabel* placeLabel_ = nullptr;
    QPlainTextEdit* pasteField_ = nullptr;
    QGroupBox* placeGroup_ = nullptr;
    ClickArea* placeToggle_ = nullptr;
    QPushButton* defineButton_ = nullptr;
    book_field::BookTextField* bookField_ = nullptr;

    // The menu bar (Win1MenuBar) and its menus.
    QMenuBar* menuBar_ = nullptr;
    QMenu* bookMenu_ = nullptr;
    QMenu* readingMenu_ = nullptr;
    QMenu* fontSizeMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;

    QWidget* content_ = nullptr;
    navigation::ReadingView* readingView_ = nullptr; // a child of BookField
    QList<QAction*> fontSizeItems_;
    bool closing_ = false;
    WindowMode mode_ = WindowMode::NoBook;
    WindowMode modeBeforeShelf_ = WindowMode::NoBook;
};
