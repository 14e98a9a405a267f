// Program entry: the title and the data file's name, the command line and
// the toolkit's language, then the worksheet (which reads the data file) and
// the hidden results window.

#include <QApplication>

#include "results/ui/ResultsWindow.h"
#include "ui/QtMessageSink.h"
#include "ui/QtText.h"
#include "ui/WindowInput.h"
#include "worksheet/Configuration.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/ui/Startup.h"
#include "worksheet/ui/WorksheetWindow.h"

int main(int argc, char* argv[]) {
    if (const auto status = handleCommandLine(argc, argv)) return *status;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vardolen");
    QApplication::setApplicationVersion(VARDOLEN_VERSION);
    installItalianTranslations(application);
    QtMessageSink sink;
    setMessageSink(&sink);
    useRegionalDecimalSeparator();

    WorksheetWindow worksheet(dataFolder(fromUtf8(programFolder()), VARDOLEN_INSTALL_BINDIR));
    ResultsWindow results;
    worksheet.setResultsWindow(&results);
    results.setWorksheet(&worksheet);
    const DestroyedWindowWatcher watcher({&worksheet, &results});
    worksheet.show();
    const int status = QApplication::exec();
    setMessageSink(nullptr);
    return status;
}
