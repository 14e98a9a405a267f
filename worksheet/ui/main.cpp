// Program entry: the command line and the toolkit's language, the hidden
// results window, then the worksheet the command line asks for (which reads
// its data file); the other is made when the menu "Analisi" first asks.

#include <QApplication>
#include <csignal>

#include "results/ui/ResultsWindow.h"
#include "ui/QtMessageSink.h"
#include "ui/QtText.h"
#include "ui/WindowInput.h"
#include "worksheet/Configuration.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/ui/Startup.h"
#include "worksheet/ui/WorksheetWindow.h"
#include "worksheet/ui/Worksheets.h"

int main(int argc, char* argv[]) {
    // Past a file-size limit (ulimit -f) a write fails with its reason, which
    // the save tells as it tells a full disk, its temporary file removed;
    // the limit's signal would end the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const auto status = handleCommandLine(argc, argv)) return *status;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vardolen");
    QApplication::setApplicationVersion(VARDOLEN_VERSION);
    installItalianTranslations(application);
    // The one sink of the program, handed to every window; numbers take the
    // user's regional decimal separator wherever a window words them.
    QtMessageSink sink;

    ResultsWindow results(sink);
    Worksheets worksheets(sink, dataFolder(fromUtf8(programFolder()), VARDOLEN_INSTALL_BINDIR), results);
    // Gone before the windows it watches, which Qt destroys itself at the end.
    DestroyedWindowWatcher watcher({&results});
    worksheets.setOnMade([&watcher](WorksheetWindow& worksheet) { watcher.watch(&worksheet); });
    if (startsOnBattery(argc, argv)) {
        worksheets.openBattery();
    } else {
        worksheets.open(startingAnalysis(argc, argv));
    }
    return QApplication::exec();
}
