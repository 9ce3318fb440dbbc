#include "update/small_windows.h"

#include <QApplication>

namespace update::ui {

void makeDocumentWindow(QWidget* window, const char* name, const QString& title, int w, int h) {
    window->setObjectName(QString::fromLatin1(name));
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

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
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
