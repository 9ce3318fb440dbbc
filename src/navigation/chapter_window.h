#pragma once

#include "book/chapters.h"

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;

namespace navigation {

// Go to Chapter: the book's chapter headings in a list, the one the reader
// is in chosen. Go (or a double click, or Return) reports the chosen one
// and closes the window; Cancel and Escape close it. A book without
// headings says so. Modal to the main window; closing it destroys it.
// Tests and screen readers find its controls by their names (objectName).
class ChapterWindow : public QDialog {
    Q_OBJECT
public:
    ChapterWindow(const QList<book::Chapter>& chapters, qsizetype current, QWidget* parent);

signals:
    void chapterChosen(qsizetype position);

private:
    void go();

    QList<book::Chapter> chapters_;
    QLabel* note_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* goButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace navigation
