#pragma once

#include <QString>
#include <QStringList>

// What the program was started with: e-text files to make books of (a file
// manager's "Open With" passes them), or a request for help or the version.
struct CommandLine {
    QStringList files; // absolute paths
    QString output;    // help or version text to print, then end
    QString error;     // what was wrong with the arguments
};

// Reads the arguments (the program's name first). Relative paths are taken
// from workingFolder, and file: addresses become paths, so that a running
// program handed these files finds them whatever its own folder.
CommandLine parseCommandLine(const QStringList& arguments, const QString& workingFolder);
