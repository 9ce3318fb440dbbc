// Compiled only by the layers test, which expects this include to fail: the
// widget-free targets do not see Qt's widget headers.
#include <QWidget>

int probeWidgetSize() {
    return static_cast<int>(sizeof(QWidget));
}
