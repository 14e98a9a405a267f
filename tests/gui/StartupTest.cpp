// Where the data file lives, and the language of the toolkit's own texts.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "distrib/ArgumentError.h"
#include "distrib/NumericHelpers.h"
#include "tests/gui/WindowFixture.h"
#include "ui/QtMessageSink.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "worksheet/ui/Startup.h"

namespace {

namespace fs = std::filesystem;

// A user's data folder of the test's own (XDG_DATA_HOME), put back after.
class DataFolders : public WindowFixture {
public:
    void SetUp() override {
        WindowFixture::SetUp();
        previous_ = qgetenv("XDG_DATA_HOME");
        hadPrevious_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        userData = folder + "/dati-utente";
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(userData));
        program = folder + "/programma";
        fs::create_directory(program);
    }
    void TearDown() override {
        if (hadPrevious_) {
            qputenv("XDG_DATA_HOME", previous_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
        WindowFixture::TearDown();
    }
    std::string userData, program;

private:
    QByteArray previous_;
    bool hadPrevious_ = false;
};

TEST_F(DataFolders, AProgramInAFolderOfItsOwnKeepsItsDataThere) {
    EXPECT_EQ(dataFolder(fromUtf8(program), "/usr/bin"), program);
    EXPECT_EQ(dataFolder(fromUtf8(program + "/"), "/usr/bin"), program);
    EXPECT_FALSE(fs::exists(userData));
    // The program's own folder is the one its executable is in.
    EXPECT_EQ(programFolder(), toUtf8(QCoreApplication::applicationDirPath()));
    EXPECT_TRUE(fs::exists(fs::path(programFolder()) / program_invocation_short_name));
}

// Installed, the program keeps each user's control sample in the user's data
// folder: "Calcola" saves it there, a restart reads it, "Cancella Dati"
// deletes it, and the installation's folder is never written.
TEST_F(DataFolders, AnInstalledProgramKeepsEachUsersDataInTheUsersFolder) {
    const std::string data = dataFolder(fromUtf8(program), fromUtf8(program));
    EXPECT_EQ(data, userData + "/Vardolen");
    // Made by the first save, not by the start.
    EXPECT_FALSE(fs::exists(userData));
    const std::string file = data + "/vardolen.txt";

    start(data);
    typeAll("50", "10", "10", "65");
    compute();
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(fileBytes(file), "50 10 10 65     ");

    start(dataFolder(fromUtf8(program), fromUtf8(program)));
    EXPECT_EQ(worksheet->field(1)->text(), "50");
    EXPECT_EQ(worksheet->field(3)->text(), "10");
    worksheet->controls().clearDataButton->click();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_empty(program));
}

// A home the user's data folder cannot be made in (here one that is a file,
// which no user may make folders in, root included; a home the user may not
// write, and no home at all, are the scenario user_data_folder's): the box
// names the folder that could not be made, and the report follows.
TEST_F(DataFolders, AUsersDataFolderThatCannotBeMadeIsNamedAndTheReportFollows) {
    const QByteArray previousHome = qgetenv("HOME");
    const std::string home = folder + "/casa";
    std::ofstream(home) << "";
    qputenv("HOME", QByteArray::fromStdString(home));
    qunsetenv("XDG_DATA_HOME");
    const std::string data = dataFolder(fromUtf8(program), fromUtf8(program));
    qputenv("HOME", previousHome);
    EXPECT_EQ(data, home + "/.local/share/Vardolen");

    start(data);
    typeAll("50", "10", "10", "65");
    compute();
    ASSERT_EQ(recorder.messages.size(), 1U);
    EXPECT_EQ(recorder.messages[0].kind, Kind::Error);
    EXPECT_EQ(recorder.messages[0].text, "Impossibile creare la cartella dei dati del campione di controllo " + data +
                                             ": Un elemento del percorso non è una cartella.");
    ASSERT_TRUE(results->isVisible());
    EXPECT_GT(memoLines().size(), 10U);
    EXPECT_TRUE(fs::is_regular_file(home));
    EXPECT_TRUE(fs::is_empty(program));
}

// Without a home, Qt's path begins with "//"; the folder is named without it.
TEST_F(DataFolders, WithoutAHomeTheFolderIsNamedFromTheRoot) {
    const QByteArray previousHome = qgetenv("HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    const std::string data = dataFolder(fromUtf8(program), fromUtf8(program));
    qputenv("HOME", previousHome);
    EXPECT_EQ(data, "/.local/share/Vardolen");
}

// The toolkit's own texts are Italian: the file dialogs (Qt's own, whatever
// the desktop), the fields' context menus, the file errors Qt names.
TEST(Language, TheToolkitsTextsAreItalian) {
    const QString decimalPoint = QLocale().decimalPoint();
    QStringList buttons;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
            buttons << button->text().remove('&');
        }
        dialog->reject();
    });
    QtMessageSink sink;
    EXPECT_FALSE(sink.chooseSaveFile("results.txt", {"*.txt", "*"}).has_value());
    EXPECT_TRUE(buttons.contains("Salva")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("Annulla")) << buttons.join(", ").toStdString();

    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions()) items << action->text().remove('&').section('\t', 0, 0);
    for (const char* item : {"Annulla", "Taglia", "Copia", "Incolla", "Seleziona tutto"}) {
        EXPECT_TRUE(items.contains(item)) << item << " in " << items.join(", ").toStdString();
    }

    EXPECT_EQ(sink.systemErrorText(EACCES), "Permesso negato");
    EXPECT_EQ(sink.systemErrorText(ENOENT), "File o cartella non trovati");
    EXPECT_EQ(sink.systemErrorText(EFBIG), "File troppo grande");
    // Translations leave the locale, and the report's decimal separator, alone.
    EXPECT_EQ(QLocale().decimalPoint(), decimalPoint);
}

TEST(RegionalSettings, TheDecimalSeparatorIsTheLocales) {
    MessageRecorder recorder;
    const auto probabilityError = [] { throw ArgumentError(1315, 0.5L); };
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(regionalDecimalSeparator(), ",");
    runHandler(recorder, probabilityError);  // the library's argument errors too
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(regionalDecimalSeparator(), ".");
    runHandler(recorder, probabilityError);
    const std::vector<MessageRecorder::Message> expected = {
        {MessageRecorder::Kind::Error, "Probabilità non valida: deve essere minore o uguale a 0,5."},
        {MessageRecorder::Kind::Error, "Probabilità non valida: deve essere minore o uguale a 0.5."}};
    EXPECT_EQ(recorder.messages, expected);
}

}  // namespace
