#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The version window: the running version and the button that starts the
// update check. At most one exists; closing it destroys it.
class selfTest : public QWidget {
    Q_OBJECT
public:
    // Creates and shows the window, or brings the open one to the front.
    // The check it starts gives the focus back to mainWindow, when there is
    // one.
    static selfTest* showWindow(QWidget* mainWindow);
    static selfTest* instance();

    ~selfTest() override;

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton1 = nullptr;

    void StaticText2_Open();
    void PushButton1_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit selfTest(QWidget* mainWindow);
    QPointer<QWidget> mainWindow_;
};
