// One QApplication for all window tests, offscreen unless a platform is set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "worksheet/ui/Startup.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vardolen");
    // The toolkit's texts in Italian, as the program has them.
    installItalianTranslations(application);
    // The windows show numbers with the user's decimal separator. The tests
    // expect the point, whatever the machine's language, unless a test sets
    // another locale itself; the C library keeps the machine's locale, so a
    // file written through it would show.
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
