#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The about window: product, version, credits, and the ways to reach the
// maker. At most one exists; closing it destroys it.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    // Creates and shows the window, or brings the open one to the front.
    static AboutBox* showWindow();
    static AboutBox* instance();

    ~AboutBox() override;

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

    void StaticText4_Open();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AboutBox();
};
