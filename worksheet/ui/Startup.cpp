/*
 * Settles the program's start from the raw argument list and the place of the executable. The two
 * scans for the opening window need no Qt object, while handleCommandLine builds a console
 * application of its own only when help or version is asked for. The folder functions come later:
 * programFolder needs a live application object, and dataFolder weighs the folder it is given
 * against the installed one.
 */
#include "worksheet/ui/Startup.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <cstring>

#include "text/TextFormat.h"
#include "ui/QtText.h"

namespace {

// Private to this source: WorksheetTexts.h has a global constant of the same name, so including it
// here would make the name ambiguous.
const char* const worksheetDescription =
    "Stima puntuale ed intervalli di fiducia dell'anormalità di un punteggio ad un test: "
    "test t modificato per il confronto di un singolo caso con un campione di controllo.";

// Only whole words match, so a longer option such as "--help-all" counts as an ordinary start.
bool isCommandLineOption(const char* argument) {
    for (const char* option : {"-h", "--help", "-v", "--version"}) {
        if (std::strcmp(argument, option) == 0) return true;
    }
    return false;
}

// Written without dashes, as QCommandLineOption wants them; the scans below spell out "--coppia"
// and "--batteria", so a renamed option changes in both places.
constexpr const char* pairOption = "coppia";
constexpr const char* batteryOption = "batteria";

}  // namespace

Analysis startingAnalysis(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--coppia") == 0) return Analysis::Pair;
    }
    return Analysis::SingleCase;
}

bool startsOnBattery(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--batteria") == 0) return true;
    }
    return false;
}

// An ordinary start returns before any application object is made, because Qt allows only one at a
// time and the windows need their own.
std::optional<int> handleCommandLine(int argc, char* argv[]) {
    bool asked = false;
    for (int i = 1; i < argc; ++i) asked = asked || isCommandLineOption(argv[i]);
    if (!asked) return std::nullopt;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("vardolen");
    QCoreApplication::setApplicationVersion(VARDOLEN_VERSION);
    installItalianTranslations(application);
    QCommandLineParser parser;
    parser.setApplicationDescription(fromUtf8(worksheetDescription));
    // Qt's own help option has no Italian text; this one does.
    const QCommandLineOption help(QStringList{"h", "help"}, fromUtf8("Mostra questo aiuto ed esce."));
    parser.addOption(help);
    // Registered although their values are not read here: help then lists them, and process, which
    // ends the program with an error on an unknown option, accepts "--coppia --help".
    parser.addOption(QCommandLineOption(
        pairOption, fromUtf8("Apre il confronto tra due test (dissociazione) invece dell'analisi di un solo test.")));
    parser.addOption(QCommandLineOption(
        batteryOption,
        fromUtf8("Apre la batteria di test: i punteggi di un paziente confrontati con un insieme di norme.")));
    parser.addVersionOption();
    parser.process(application);  // --version prints and ends the program here
    if (parser.isSet(help)) parser.showHelp(0);
    return 0;
}

void installItalianTranslations(QCoreApplication& application) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_it", "qt_it"}) {
        // An installed translator must outlive its use, so the application owns it. A missing file
        // is no error: those texts just stay untranslated.
        auto* translator = new QTranslator(&application);
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
}

std::string programFolder() { return toUtf8(QDir::cleanPath(QCoreApplication::applicationDirPath())); }

std::string dataFolder(const QString& programFolder, const QString& installedBinFolder) {
    const QString folder = QDir::cleanPath(programFolder);
    // Canonical paths see through symbolic links: started from "/bin" where that links to
    // "/usr/bin", the program still counts as installed in "/usr/bin". An installed copy uses the
    // user's folder even when its own is writable, as it is for root.
    const bool installed = QFileInfo(folder).canonicalFilePath() == QFileInfo(installedBinFolder).canonicalFilePath();
    const bool writable = ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    if (!installed && writable) return toUtf8(folder);
    // Made by the first save, which says so when it cannot be (no home, a
    // home the user may not write). Without a home Qt's path begins with
    // "//".
    return toUtf8(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}
