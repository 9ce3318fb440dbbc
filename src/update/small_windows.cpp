/*
 * Helpers that build fixed-size windows, labels and buttons, each control named with setObjectName
 * and placed at a fixed rectangle. They also hold the layout step that grows a caption and its
 * value to fit their text.
 */
#include "update/small_windows.h"

#include "platform/accessibility.h"

#include <QApplication>

namespace update::ui {

void makeDocumentWindow(QWidget* window, const char* name, const QString& title, int w, int h) {
    // A screen reader meets a window here, not an unnamed filler.
    platform::exposeAs(window, QAccessible::Dialog);
    window->setObjectName(QString::fromLatin1(name));
    // Closing deletes the window, so each window built here lives only until it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(title);
    window->setFixedSize(w, h);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              const QFont& font, Qt::Alignment alignment) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(alignment);
    return l;
}

void widenToFit(QLabel* label, int rightLimit) {
    const int needed =
        label->fontMetrics().boundingRect(QRect(0, 0, rightLimit, 1000), 0, label->text()).width() +
        4;
    if (needed > label->width())
        label->resize(std::min(needed, rightLimit - label->x()), label->height());
}

void captionAndValue(QLabel* caption, QLabel* value, int rightLimit) {
    widenToFit(caption, rightLimit);
    const int after = caption->x() + caption->width() + 2;
    // With the about box's numbers: a caption at 72 widened to 64 gives after = 138. The value at
    // 125 moves to 138 and may then grow to 254 - 138 = 116.
    if (value->x() < after) value->move(after, value->y());
    widenToFit(value, rightLimit);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setFont(systemFont(true));
    return b;
}

QFont arial(int points, bool bold) {
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    return f;
}

QFont systemFont(bool bold) {
    QFont f = QApplication::font();
    f.setBold(bold);
    return f;
}

} // namespace update::ui
