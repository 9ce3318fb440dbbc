#pragma once

#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>

namespace shelftest {

// A text of short lines that never wrap, so a display line is a text line:
// line 0 is 40 characters long (line end included), every other line 30.
// Line 40 then starts at offset 1210 and holds offset 1234.
inline QString shortLines(int count, const QString& first = QStringLiteral("Line")) {
    QString text = first.leftJustified(39, u'.') + u'\n';
    for (int i = 1; i < count; ++i)
        text += QStringLiteral("line %1").arg(i).leftJustified(29, u'.') + u'\n';
    return text;
}

// The offset at which line n of shortLines starts.
inline int lineStart(int n) {
    return n == 0 ? 0 : 40 + (n - 1) * 30;
}

// Every entry name of a folder, sorted.
inline QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// Lets windows closed with WA_DeleteOnClose go away.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Double-clicks a list as the user does: on a row, or with row -1 on the
// empty space below the rows.
inline void doubleClick(QListWidget* list, int row) {
    const QPoint at = row >= 0
                          ? list->visualItemRect(list->item(row)).center()
                          : QPoint(list->viewport()->width() / 2, list->viewport()->height() - 2);
    ASSERT_EQ(list->itemAt(at), row >= 0 ? list->item(row) : nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A main window on a fresh HOME, with the shelf's files and preferences at
// hand.
class ShelfTest : public testsupport::MainWindowTest {
protected:
    QString shelfPath(const QString& name) const { return home->bookshelf() + u'/' + name; }

    // Writes the preferences (small window, 18 points: a page step of 14)
    // naming a current book.
    void writePrefs(const QString& currentBook) {
        testsupport::writeFile(
            home->preferences(),
            QStringLiteral("#Window1Position 50,10,670,550\n#TextFontSize 18\n#CurrentBook %1\n")
                .arg(currentBook));
    }
};

} // namespace shelftest
