// Make Book from File: a downloaded e-text made into a book without the
// clipboard, from the file dialog, a drop on the window, the command line or
// a later start of the program.
#include "book/book_text.h"
#include "book/etext_file.h"
#include "book/make_book_flow.h"
#include "book/wait_window.h"
#include "main_window/main_window.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "prefs/preferences.h"
#include "shelf/loaded_book.h"
#include "shelf/save_book_window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <utility>

namespace {

// The local files a drag carries: none when it carries no URLs or only
// remote ones, and nothing at all when its URLs can no longer be read.
std::optional<QStringList> localFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty()) return std::nullopt;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) files.append(url.toLocalFile());
    return files;
}

} // namespace

// The files waiting to be made, one at a time: the next starts once the save
// window of the one before has closed, so every book gets its own title. It
// also takes the files dropped on the window.
class EtextQueue : public QObject {
public:
    explicit EtextQueue(MainWindow* window) : QObject(window), window_(window) {
        retry_.setSingleShot(true);
        retry_.setInterval(250);
        connect(&retry_, &QTimer::timeout, this, [this] { next(); });
        forgetDrag_.setSingleShot(true);
        forgetDrag_.setInterval(0);
        connect(&forgetDrag_, &QTimer::timeout, this, [this] { draggedFiles_.clear(); });
    }

    void add(const QStringList& paths) {
        pending_ += paths;
        // A file waits for the save window of the book before it: bring that
        // window forward, so the user sees what is waiting.
        if (waitingFor_ && waitingFor_->isVisible()) {
            waitingFor_->raise();
            waitingFor_->activateWindow();
        }
        QTimer::singleShot(0, this, [this] { next(); });
    }

    // Runs the next file now, unless the one before is still being named or
    // a question or the countdown is on the screen.
    void next() {
        if (running_ || pending_.isEmpty()) return;
        if (waitingFor_ && waitingFor_->isVisible()) return;
        if (QApplication::activeModalWidget() || WaitWindow::current()) {
            retry_.start();
            return;
        }
        running_ = true;
        const bool goOn = window_->makeBookFromFile(pending_.takeFirst());
        running_ = false;
        if (!goOn) {
            pending_.clear();
            return;
        }
        if (SaveBookWindow* save = SaveBookWindow::current(); save && save->isVisible()) {
            waitingFor_ = save;
            save->installEventFilter(this);
            return;
        }
        QTimer::singleShot(0, this, [this] { next(); });
    }

    bool running() const { return running_; }

protected:
    // Dropped files go to the queue wherever they land, also over the text
    // fields, which would otherwise insert their names as text. Other drags
    // (text moved within the book) are left to the field.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Hide:
            // The save window of the book before has closed (saved or not).
            if (watched == waitingFor_) QTimer::singleShot(0, this, [this] { next(); });
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The files are taken while the drag is over the window. A Qt
            // program's drag ends as soon as it has sent the drop: the moves
            // still waiting here then may find nothing to read, and once
            // that program closes, neither does the drop. A drag that can no
            // longer be read keeps the files read from it before, also when
            // its last move crosses from one widget to another.
            forgetDrag_.stop();
            auto* drag = static_cast<QDropEvent*>(event);
            if (event->type() == QEvent::DragEnter || draggedFiles_.isEmpty()) {
                if (std::optional<QStringList> files = localFiles(drag->mimeData()))
                    draggedFiles_ = std::move(*files);
            }
            if (draggedFiles_.isEmpty()) return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::DragLeave:
            // Going from one widget to another, the drag leaves one and enters
            // the next at once; only a drag that has left the window is
            // forgotten.
            forgetDrag_.start();
            return false;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            QStringList files = std::exchange(draggedFiles_, QStringList());
            if (files.isEmpty()) files = localFiles(drop->mimeData()).value_or(QStringList());
            if (files.isEmpty()) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Made after the drop has finished: the program the files came
            // from may wait for the drop's end.
            add(files);
            return true;
        }
        default:
            return false;
        }
    }

private:
    MainWindow* window_;
    QStringList pending_;
    // The files of the drag over the window, as last read from it.
    QStringList draggedFiles_;
    QTimer forgetDrag_;
    QPointer<QWidget> waitingFor_;
    QTimer retry_;
    bool running_ = false;
};

void MainWindow::setUpMakeBookFromFile() {
    etextQueue_ = new EtextQueue(this);
    setAcceptDrops(true);
    installEventFilter(etextQueue_);
    for (QWidget* field : std::initializer_list<QWidget*>{bookField_, findText_}) {
        field->installEventFilter(etextQueue_);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
            area->viewport()->installEventFilter(etextQueue_);
    }
}

bool MainWindow::makeBooksFromChosenFiles() {
    if (etextQueue_->running()) return true;
    const QStringList files = surroundings_.system.fileDialogs->chooseTextFiles(
        this, QStringLiteral("Make Book from File"));
    if (!files.isEmpty()) makeBooksFromFiles(files);
    return true;
}

void MainWindow::makeBooksFromFiles(const QStringList& paths) {
    etextQueue_->add(paths);
}

bool MainWindow::makeBookFromFile(const QString& path) {
    book::EtextFile file = book::readEtextFile(path);
    if (!file.ok()) {
        dialogs().msgBox(file.error);
        return true;
    }
    // A book asked for now is wanted more than the reading that goes on.
    if (mode_ == WindowMode::ReadingAloud) stopReading();
    // A new book not yet named would be replaced by the file's text.
    if (!shelf::mayGiveUpUntitledText(this)) return false;
    if (!makeRoomForNewBook()) return false;

    // The file's text becomes the whole book, whatever the field held.
    makeBookFlow_->setUntrimmedText(book::normalizeLineEnds(file.text));
    file.text.clear();
    bookField_->setText(QString());
    bookField_->setTextSize(prefs_.textFontSize);
    repaint();
    offeredTitle_ = book::etextTitle(makeBookFlow_->untrimmedText(), path);
    trimAndReflow();
    offeredTitle_.clear();
    return true;
}
