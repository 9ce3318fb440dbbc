/*
 * Gives widgets accessibility roles their own classes lack, lets Escape close plain windows and
 * lets F10 open a menu bar. exposeAs keeps the role on the widget as a dynamic property and, on
 * its first call, installs a factory that builds a RoleAccessible for any widget carrying that
 * property. Widgets without it get null from the factory, so Qt picks their interface as usual.
 * closeOnEscape adds a key filter to a window, and openMenuBarWithF10 adds a window-wide shortcut.
 */
#include "platform/accessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// The factory reads the role from this property each time Qt asks for a widget's interface.
const char* const RoleProperty = "parlavoxAccessibleRole";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Only an enabled button offers the press action, put first so that a screen reader's
        // default action presses it.
        if (role() == QAccessible::Button && widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction() && role() == QAccessible::Button) {
            // A press on a disabled button does nothing and is not handed on to the base class.
            if (widget()->isEnabled()) QMetaObject::invokeMethod(widget(), "click");
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    // Returning null for any other object leaves Qt to choose its own interface.
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

// Sees the key presses that reach its window, the ones the focused control
// passed on included.
class EscapeCloses : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return false;
        // Only closeOnEscape installs this filter, and only on the window itself, so watched is
        // always that window; returning true stops the key there.
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

} // namespace

void exposeAs(QWidget* widget, QAccessible::Role role) {
    // The static's initializer runs once, so the factory is installed only once however many
    // widgets are exposed.
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(RoleProperty, int(role));
    // An interface made before the role was set (a change event during
    // construction makes one) would keep the widget's old role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        if (made->role() != role)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void closeOnEscape(QWidget* window) {
    const QString name = QStringLiteral("CloseOnEscape");
    // The named direct child marks a window already handled, so a second call adds no second
    // filter.
    if (qobject_cast<QDialog*>(window) ||
        window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* closes = new EscapeCloses(window);
    closes->setObjectName(name);
    window->installEventFilter(closes);
}

void openMenuBarWithF10(QMenuBar* bar) {
    QWidget* window = bar->window();
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), window);
    key->setObjectName(QStringLiteral("MenuBarKey"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, bar, [bar] {
        // The first menu that is visible, enabled and not a separator opens; with none, F10 does
        // nothing.
        for (QAction* menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled() && !menu->isSeparator()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    });
}

} // namespace platform
