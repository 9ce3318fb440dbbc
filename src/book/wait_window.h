#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QWidget>

// The countdown shown while a pasted e-text is reflowed: a small window
// without title bar or close box. There is at most one; it is made when first
// shown and destroyed when closed. Tests and screen readers find its labels
// by their design names (objectName).
class WaitWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window, making it first when there is none, over parent.
    static WaitWindow* showWindow(QWidget* parent);
    // The open window, or nullptr.
    static WaitWindow* current();
    static void closeWindow();

    // Puts the number of characters still waiting into the count and paints
    // it at once: the reflow holds the event loop, so a queued update would
    // only show after the end. Painting is spaced out so that a large book is
    // not slowed down by thousands of repaints; the first count and the last
    // (0) are always painted.
    void setCount(qsizetype waiting);

private:
    explicit WaitWindow(QWidget* parent);

    QLabel* messageLabel_ = nullptr;
    QLabel* countCaption_ = nullptr;
    QLabel* countLabel_ = nullptr;

    QElapsedTimer sincePaint_;
};
