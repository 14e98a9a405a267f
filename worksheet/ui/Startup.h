#pragma once
// What the program settles before its first window: the command line, the
// language of the toolkit's own texts, and the folder of the data file.

#include <QString>
#include <optional>
#include <string>

#include "worksheet/Configuration.h"

class QCoreApplication;

// "--help" and "--version" print and end the program before any window
// system is needed: the exit status then. Nothing for any other command line,
// which the windows' application takes as always.
std::optional<int> handleCommandLine(int argc, char* argv[]);

// The analysis the program opens on: the comparison of two tests when the
// command line says "--coppia" (the desktop menu's entry for it), the
// single test's otherwise.
Analysis startingAnalysis(int argc, char* argv[]);
// Whether the program opens on the window "Batteria" ("--batteria", the
// desktop menu's entry for it).
bool startsOnBattery(int argc, char* argv[]);

// The toolkit's own texts (file dialogs, context menus, standard buttons)
// in Italian, whatever the system's language, from Qt's translations. The
// locale, and with it the report's decimal separator
// (regionalDecimalSeparator), is left alone.
void installItalianTranslations(QCoreApplication& application);

// The folder of the running executable, without a trailing separator.
std::string programFolder();

// Where the data file lives: the program's own folder when it runs from a
// folder of its own that the user may write (a portable copy, a build); the
// user's data folder (made by the first save) when it runs installed, from
// installedBinFolder, or its folder cannot be written.
std::string dataFolder(const QString& programFolder, const QString& installedBinFolder);
