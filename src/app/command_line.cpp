/*
 * Turns the program's arguments into a CommandLine. The first result that applies wins: a parse
 * error, then help text, then version text, and only after those the list of files.
 */
#include "app/command_line.h"

#include "base/version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

CommandLine parseCommandLine(const QStringList& arguments, const QString& workingFolder) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads plain-text e-books on screen or aloud. Each FILE, a plain-text "
                       "e-book, is made into a book on your bookshelf."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption showVersion = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("plain-text e-book (.txt)"),
                                 QStringLiteral("[FILE...]"));

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.output = parser.helpText();
        return result;
    }
    if (parser.isSet(showVersion)) {
        result.output = QStringLiteral("Parlavox II %1\n").arg(QLatin1String(version::Long));
        return result;
    }
    const QDir folder(workingFolder);
    for (const QString& argument : parser.positionalArguments()) {
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        if (!path.isEmpty()) result.files.append(QDir::cleanPath(folder.absoluteFilePath(path)));
    }
    return result;
}
