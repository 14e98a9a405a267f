// Program entry: the title and the data file's name, then the worksheet
// (which reads the data file) and the hidden results window.

#include <QApplication>
#include <QLocale>

#include "distrib/NumericHelpers.h"
#include "results/QtInteraction.h"
#include "results/TemplateResults.h"
#include "worksheet/Configuration.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/TemplateForm.h"

int main(int argc, char* argv[]) {
    ProgramTitle = "VARDOLEN.EXE: Stima puntuale ed intervalli di fiducia dell'anormalità di un punteggio ad un test";
    DataFileName = "vardolen.txt";
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vardolen");
    QtMessageSink sink;
    SetMessageSink(&sink);
    SetDecimalSeparator(ToUtf8(QLocale().decimalPoint()));

    TfrmTemplate worksheet(ProgramFolder());
    TfrmTemplateResults results;
    worksheet.SetResultsWindow(&results);
    results.SetWorksheet(&worksheet);
    worksheet.show();
    const int status = QApplication::exec();
    SetMessageSink(nullptr);
    return status;
}
