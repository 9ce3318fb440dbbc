#pragma once

#include "book_field/book_field.h"
#include "main_window/window_mode.h"
#include "shelf/bookshelf_store.h"

#include <QColor>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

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
class Window1 : public QMainWindow {
    Q_OBJECT
public:
    // The window reads and changes preferences, which its owner keeps and
    // which must outlive it.
    explicit Window1(prefs::Preferences& preferences);
    ~Window1() override;

    // Creates the window as the program's start-up does: controls, menus and
    // handlers, the controls' opening handlers, then Event_Open. The caller
    // shows it.
    static Window1* create(prefs::Preferences& preferences);

    // The preferences the window was made with, for the windows that work on
    // its behalf.
    prefs::Preferences& preferences() const { return prefs_; }

    // --- Controls, in order of creation ---
    QGroupBox* SearchGroupBox = nullptr;
    QPushButton* Find = nullptr;
    QPushButton* FindAgain = nullptr;
    QPushButton* FindPrevious = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* FindString = nullptr;
    QGroupBox* PageGroupBox = nullptr;
    QPushButton* PageUp = nullptr;
    QPushButton* PageDown = nullptr;
    QPushButton* StartAtBeginning = nullptr;
    QPushButton* GetBook = nullptr;
    QPushButton* TrimBook = nullptr;
    QPushButton* SelectBook = nullptr;
    QPushButton* SaveBook = nullptr;
    QPushButton* MySpeak = nullptr;
    QPushButton* MyStop = nullptr;
    QPushButton* MakeBook = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    ColorLabel* BookMarkPlace = nullptr;
    QPlainTextEdit* BookField2 = nullptr;
    QGroupBox* PlaceGroupBox = nullptr;
    ClickArea* Canvas1 = nullptr;
    QPushButton* Define = nullptr;
    book_field::BookTextField* BookField = nullptr;

    // --- Menu bar Win1MenuBar ---
    QMenuBar* Win1MenuBar = nullptr;
    QMenu* BookMenu = nullptr;
    QMenu* ReadingMenu = nullptr;
    QMenu* BookFontSizeMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    // The six font-size items, for 10, 12, 14, 16, 18 and 24 points.
    QAction* fontSizeItem(int points) const;

    // The reading position and paging over the book field.
    navigation::ReadingView& readingView() const { return *readingView_; }

    // --- Window events ---
    void Event_Open();
    // Stores the loaded book and the preferences; false when the user chose
    // to stay after a failed save, so the window stays open.
    bool Event_Close();

    // --- Book preparation ---
    void GetBook_Action();
    void MakeBook_Action();
    void TrimBook_Action();
    void ParseText();

    // --- Bookshelf ---
    void SelectBook_Action();
    void SaveBook_Action();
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
    void MySpeak_Action();
    void MyStop_Action();

    // --- Paging, remembered place, find, font size ---
    void PageUp_Action();
    void PageDown_Action();
    void StartAtBeginning_Action();
    void BookMarkPlace_Open();
    bool Canvas1_MouseDown(int x, int y);
    void Find_Action();
    void FindAgain_Action();
    void FindPrevious_Action();
    void FindString_TextChange();
    bool _BookFontSize10_Action();
    bool _BookFontSize12_Action();
    bool _BookFontSize14_Action();
    bool _BookFontSize16_Action();
    bool _BookFontSize18_Action();
    bool _BookFontSize24_Action();

    // --- Word definitions ---
    void Define_Action();

    // --- Help and printing ---
    bool _FilePrintHelp_Action();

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
    bool _FileMakeBookFromFile_Action();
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
    // e-text's own. Empty for a book from the clipboard.
    QString OfferedTitle;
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
    void FindString_Return();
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
    bool fontSizeCommand(int points);

    prefs::Preferences& prefs_;
    QWidget* content_ = nullptr;
    navigation::ReadingView* readingView_ = nullptr; // a child of BookField
    QList<QAction*> fontSizeItems_;
    bool closing_ = false;
    WindowMode mode_ = WindowMode::NoBook;
    WindowMode modeBeforeShelf_ = WindowMode::NoBook;
};
