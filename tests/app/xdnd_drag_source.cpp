// A stand-in for another program in the drag-and-drop tests: a window that,
// when the mouse is pressed on it, starts a real drag of one file (as
// text/uri-list, copy only) that the X server carries to whichever program
// the pointer is released over. It prints how the drag ended, so the test
// can tell a drop the target refused from one it took.
//   xdnd_drag_source <file> [--end-after-drag]
// With --end-after-drag the program ends as soon as its drag has ended, as a
// program does that offers one file and closes: Qt's drag ends when the drop
// is sent, so the target then meets a source that is gone.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class DragSource : public QWidget {
public:
    DragSource(const QString& path, bool endAfterDrag) : path_(path), endAfterDrag_(endAfterDrag) {
        setWindowTitle(QStringLiteral("Drag Source"));
        resize(200, 200);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(path_)});
        drag->setMimeData(mime);
        std::printf("drag started\n");
        std::fflush(stdout);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("drag ended: %s\n", action == Qt::CopyAction     ? "copy"
                                        : action == Qt::IgnoreAction ? "ignored"
                                                                     : "other");
        std::fflush(stdout);
        if (endAfterDrag_) QApplication::quit();
    }

private:
    QString path_;
    bool endAfterDrag_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool endAfterDrag = argc == 3 && std::strcmp(argv[2], "--end-after-drag") == 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !endAfterDrag)) {
        std::fprintf(stderr, "usage: xdnd_drag_source <file> [--end-after-drag]\n");
        return 2;
    }
    DragSource source(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(), endAfterDrag);
    // Out of the way of the window it drags to, which opens near the top left.
    const QRect screen = source.screen()->availableGeometry();
    source.move(screen.right() - source.width() - 20, screen.bottom() - source.height() - 20);
    source.show();
    return app.exec();
}
