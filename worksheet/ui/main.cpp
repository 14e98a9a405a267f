// Program entry: the command line and the toolkit's language, the hidden
// results window, then the worksheet the command line asks for (which reads
// its data file); the other is made when the menu "Analisi" first asks.

#include <QApplication>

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
    if (const auto status = handleCommandLine(argc, argv)) return *status;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vardolen");
    QApplication::setApplicationVersion(VARDOLEN_VERSION);
    installItalianTranslations(application);
    QtMessageSink sink;
    setMessageSink(&sink);
    useRegionalDecimalSeparator();

    ResultsWindow results;
    Worksheets worksheets(dataFolder(fromUtf8(programFolder()), VARDOLEN_INSTALL_BINDIR), results);
    // Gone before the windows it watches, which Qt destroys itself at the end.
    DestroyedWindowWatcher watcher({&results});
    worksheets.setOnMade([&watcher](WorksheetWindow& worksheet) { watcher.watch(&worksheet); });
    if (startsOnBattery(argc, argv)) {
        worksheets.openBattery();
    } else {
        worksheets.open(startingAnalysis(argc, argv));
    }
    const int status = QApplication::exec();
    setMessageSink(nullptr);
    return status;
}
