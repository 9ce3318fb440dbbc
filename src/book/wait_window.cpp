#include "book/wait_window.h"

#include "platform/accessibility.h"
#include "platform/single_window.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

// About one frame of a 60 Hz screen.
constexpr qint64 PaintIntervalMs = 16;
constexpr qint64 ExposeWaitMs = 250;

// A window just shown reaches the screen only once the window system has
// exposed it, and the reflow that follows does not return to the event loop:
// without this wait every repaint of the countdown would be dropped. Input
// and network events stay queued, so no other command can start meanwhile.
void waitUntilExposed(QWidget* window) {
    QWindow* handle = window->windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (handle && !handle->isExposed() && waited.elapsed() < ExposeWaitMs)
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 10);
}

QLabel* boldLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

WaitWindow::WaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("WaitWindow"));
    platform::exposeAs(this, QAccessible::Dialog);
    setAccessibleName(QStringLiteral("Please wait"));
    setFixedSize(197, 140);
    messageLabel_ = boldLabel(
        this, "StaticText1",
        QStringLiteral(
            "Please wait while the header, footer and extraneous characters are removed."),
        {20, 20, 157, 68}, Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    countCaption_ = boldLabel(this, "StaticText2", QStringLiteral("Count Down:"), {20, 100, 88, 20},
                              Qt::AlignLeft | Qt::AlignVCenter);
    countLabel_ = boldLabel(this, "CountDown", QString(), {113, 100, 64, 20},
                            Qt::AlignRight | Qt::AlignVCenter);
}

WaitWindow* WaitWindow::showWindow(QWidget* parent) {
    WaitWindow* window = current();
    if (!window) {
        window = new WaitWindow(parent);
        if (parent) window->move(parent->geometry().center() - window->rect().center());
    }
    window->show();
    window->raise();
    waitUntilExposed(window);
    window->sincePaint_.invalidate();
    return window;
}

WaitWindow* WaitWindow::current() {
    return platform::findWindow<WaitWindow>();
}

void WaitWindow::closeWindow() {
    WaitWindow* window = current();
    if (!window) return;
    window->close();
    delete window;
}

void WaitWindow::setCount(qsizetype waiting) {
    countLabel_->setText(QString::number(waiting));
    // The last count is always painted: the field is filled after it, which
    // takes a while for a large book, and the window must not seem stuck.
    if (waiting != 0 && sincePaint_.isValid() && sincePaint_.elapsed() < PaintIntervalMs) return;
    repaint();
    sincePaint_.start();
}
