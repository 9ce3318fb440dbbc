/*
 * Implements InputHold as an application-wide event filter that lasts as long as the object:
 * construction installs it, each user-input event reaching it is counted and swallowed, and
 * destruction drains the queue before removing it.
 */
#include "platform/input_hold.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

namespace {

// Only pointer, key, shortcut, context-menu, touch and tablet events count as input; paint, timer
// and window events still pass through.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold() {
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
    // Input the window system queued meanwhile reaches the filter now.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject*, QEvent* event) {
    if (!isUserInput(event->type())) return false;
    ++dropped_;
    return true;
}

} // namespace platform
