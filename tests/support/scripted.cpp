#include "support/scripted.h"

#include "spelling/spell_checker.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace platform {

// The request is recorded first, so it is in shown even when the default button answers it.
Button ScriptedDialogs::ask(const MessageRequest& request) {
    shown.append(request);
    if (answers.isEmpty()) return request.defaultButton;
    return answers.takeFirst();
}

// An empty list is what a cancelled dialog gives.
QStringList ScriptedFileDialogs::chooseTextFiles(QWidget*, const QString& caption) {
    shown.append(caption);
    return choices.isEmpty() ? QStringList() : choices.takeFirst();
}

// Counted before the cancel check, so cancelled dialogs count too.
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

// The lambda holds the state, so every synthesizer it makes shares one ScriptedSpeech, and created
// counts how many were made.
SynthesizerFactory scriptedSynthesizers(std::shared_ptr<ScriptedSpeech> state) {
    return [state = std::move(state)] {
        ++state->created;
        return std::make_unique<ScriptedSynthesizer>(state);
    };
}

} // namespace speech

namespace testsupport {

StandIns::StandIns(Spelling spelling)
    : dialogs(std::make_shared<platform::ScriptedDialogs>()),
      desktop(std::make_shared<platform::ScriptedDesktop>()),
      speech(std::make_shared<speech::ScriptedSpeech>()) {
    surroundings.system.dialogs = dialogs;
    surroundings.system.desktop = desktop;
    auto print = std::make_shared<platform::ScriptedPrintDialogs>();
    // Printing is cancelled by default; this object is reachable only through surroundings.
    print->cancel = true;
    surroundings.system.printDialogs = print;
    surroundings.system.fileDialogs = std::make_shared<platform::ScriptedFileDialogs>();
    surroundings.makeSynthesizer = speech::scriptedSynthesizers(speech);
    // With Spelling::None no checker is set here.
    if (spelling == Spelling::UsersOwn)
        surroundings.spellChecker = std::make_shared<spelling::SpellChecker>();
}

} // namespace testsupport
