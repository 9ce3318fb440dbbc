#include "support/scripted.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace platform {

Button ScriptedDialogs::ask(const MessageRequest& request) {
    shown.append(request);
    if (answers.isEmpty()) return request.defaultButton;
    return answers.takeFirst();
}

QStringList ScriptedFileDialogs::chooseTextFiles(QWidget*, const QString& caption) {
    shown.append(caption);
    return choices.isEmpty() ? QStringList() : choices.takeFirst();
}

std::unique_ptr<QPrinter> ScriptedPrintDialogs::choosePrinter() {
    ++shown;
    if (cancel) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(outputFile);
    printer->setResolution(resolution);
    printer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints), QPageLayout::Point));
    return printer;
}

} // namespace platform

namespace speech {

std::shared_ptr<ScriptedSpeech> useScriptedSpeech() {
    auto state = std::make_shared<ScriptedSpeech>();
    setSynthesizerFactory([state] {
        ++state->created;
        return std::make_unique<ScriptedSynthesizer>(state);
    });
    return state;
}

} // namespace speech
