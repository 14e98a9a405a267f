// What the windows store comes back as it went: the control sample through
// the data file and a restart, the results through a save and an open.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/gui/WindowFixture.h"
#include "text/TextFormat.h"

namespace {

using StoredData = WindowFixture;

// The lines of the last report from " OUTPUTS:" on: what was computed.
std::vector<std::string> outputs(const std::vector<std::string>& lines) {
    std::size_t start = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == " OUTPUTS:") start = i;
    }
    return {lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end()};
}

// A field's text typed key by key (up to six characters), or pasted.
void enter(QLineEdit* field, const QString& text, bool pasted) {
    field->setFocus();
    field->selectAll();
    if (pasted) {
        field->insert(text);  // pasting skips the key filter and the length limit
    } else {
        QTest::keyClicks(field, text);
    }
    WindowFixture::settle();
}

// The control sample comes back from the data file with the same values, as
// texts the fields take again: at most six characters for what was typed, no
// exponent, no blank that would shift the values after it. The next subject
// is then computed exactly as before the restart.
TEST_F(StoredData, TheControlSampleSurvivesARestartAsTheSameValues) {
    struct Case {
        QString mean, sd, n, score;
        bool pasted;
        QString meanBack, sdBack, nBack;
    };
    const Case cases[] = {
        {".12345", ".00005", "10", ".1235", false, ".12345", ".00005", "10"},
        {"-.1234", "100.50", "987", "-300", false, "-.1234", "100.5", "987"},
        {"0.5", "15", "20", "2", false, "0.5", "15", "20"},
        {"50", "10", "1 000", "65", true, "50", "10", "1000"},
        {"3.14159265358979", "0.0000001", "1234567", "3.1416", true, "3.14159265358979", ".0000001", "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mean.toStdString() + " " + c.sd.toStdString() + " " + c.n.toStdString());
        std::filesystem::remove(dataFile());
        start();
        enter(worksheet->field(1), c.mean, c.pasted);
        enter(worksheet->field(2), c.sd, c.pasted);
        enter(worksheet->field(3), c.n, c.pasted);
        enter(worksheet->field(4), c.score, false);
        compute();
        ASSERT_TRUE(results->isVisible());
        const std::vector<std::string> before = outputs(memoLines());

        start();  // the program again, in the same folder
        EXPECT_EQ(worksheet->field(1)->text(), c.meanBack);
        EXPECT_EQ(worksheet->field(2)->text(), c.sdBack);
        EXPECT_EQ(worksheet->field(3)->text(), c.nBack);
        // A key released in a field changes nothing: what was typed comes
        // back within the six characters. (A longer pasted text is cut by the
        // length limit at the first key release, as it was when pasted.)
        for (int k = 1; k <= 3 && !c.pasted; ++k) {
            worksheet->field(k)->setFocus();
            QTest::keyClick(worksheet->field(k), Qt::Key_End);
            EXPECT_LE(worksheet->field(k)->text().size(), 6);
        }
        enter(worksheet->field(4), c.score, false);
        recorder.messages.clear();
        compute();
        EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front().text;
        ASSERT_TRUE(results->isVisible());
        EXPECT_EQ(outputs(memoLines()), before);
    }
}

// The results file holds the text area's characters as they are: the
// Windows Western set's typographic signs, a no-break space, a line feed
// alone inside a line, and the five bytes the set leaves undefined.
TEST_F(StoredData, ResultsAreSavedAndReopenedByteForByte) {
    start();
    const std::string original =
        "Note: \x80 5 \x96 6 \x93tra virgolette\x94 \x91s\x92 1\xA0"
        "000\r\n"
        "una riga\ncon un a capo solo\r\n"
        "\x81\x8D\x8F\x90\x9D\r\n"
        "\r\n";
    const std::string opened = folder + "/aperto.txt", saved = folder + "/salvato.txt";
    std::ofstream(opened, std::ios::binary) << original;
    recorder.answerFile(opened);
    results->onOpenPreviousFileClicked();
    recorder.answerFile(saved);
    results->onSaveOutputClicked();
    EXPECT_EQ(fileBytes(saved), original);

    // Typed into the comment, the same signs reach the saved report.
    resultsButton("clearResultsButton")->click();
    worksheet->controls().commentMemo->setPlainText(fromUtf8("€ – “sì” 1\u00A0000"));
    typeAll("50", "10", "10", "65");
    compute();
    recorder.answerFile(saved);
    results->onSaveOutputClicked();
    EXPECT_NE(fileBytes(saved).find(" Note: \x80 \x96 \x93s\xEC\x94 1\xA0"
                                    "000\r\n"),
              std::string::npos);
}

// Temporarily lowers the largest file this process may write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// A save that fails halfway, as on a full disk, reports it and leaves the
// file saved before whole.
TEST_F(StoredData, AResultsSaveFailingHalfwayLeavesTheOldFileWhole) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    const std::string name = folder + "/risultati.txt";
    recorder.answerFile(name);
    results->onSaveOutputClicked();
    const std::string old = fileBytes(name);
    ASSERT_GT(old.size(), 500u);

    resultsButton("returnButton")->click();
    settle();
    QTest::keyClicks(worksheet->field(4), "35");
    compute();
    recorder.messages.clear();
    recorder.answerFile(name);
    {
        const FileSizeLimit limit(100);
        results->onSaveOutputClicked();
    }
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].kind, Kind::Error);
    EXPECT_EQ(recorder.messages[1].text,
              "Impossibile scrivere il file " + name + ": " + italianSystemErrorText(EFBIG) + ".");
    EXPECT_EQ(fileBytes(name), old);
    // Nothing is left beside it and the data file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

// The data file in the states real machines leave it in. Whatever the state,
// the start neither hangs nor shows a library's own text, the worksheet shows
// its four fields, "Calcola" always gives the report, and nothing on disk is
// turned into something else.
struct DataFileState {
    const char* name;
    // Makes the state at path (the data file), in folder; may use other.
    void (*make)(const std::string& path, const std::string& other);
    const char* startError;  // the start's error box ends with this, or none
    const char* saveError;   // "Calcola"'s error box ends with this, or none
    // What is on disk afterwards.
    void (*check)(const std::string& path, const std::string& other);
};

const DataFileState dataFileStates[] = {
    {"a folder", [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
     ": \xC3\x88 una cartella.", ": \xC3\x88 una cartella.",
     [](const std::string& path, const std::string&) { EXPECT_TRUE(std::filesystem::is_directory(path)); }},
    {"a pipe (which must not hang the start)",
     [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
     ": Non \xC3\xA8 un file ordinario.", ": Non \xC3\xA8 un file ordinario.",
     [](const std::string& path, const std::string&) {
         EXPECT_EQ(std::filesystem::status(path).type(), std::filesystem::file_type::fifo);
     }},
    {"a link to /dev/zero (which must not fill the memory)",
     [](const std::string& path, const std::string&) { std::filesystem::create_symlink("/dev/zero", path); },
     ": Non \xC3\xA8 un file ordinario.", ": Non \xC3\xA8 un file ordinario.",
     [](const std::string& path, const std::string&) {
         EXPECT_TRUE(std::filesystem::is_symlink(path));
         EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero"));
     }},
    {"a link to a shared file in another folder",
     [](const std::string& path, const std::string& other) {
         std::ofstream(other) << "50 10 10";
         std::filesystem::create_symlink(other, path);
     },
     nullptr, nullptr,
     [](const std::string& path, const std::string& other) {
         EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link became a copy";
         EXPECT_EQ(fileBytes(other), "50 10 10 65     ");
     }},
    {"a loop of links",
     [](const std::string& path, const std::string& other) {
         std::filesystem::create_symlink(other, path);
         std::filesystem::create_symlink(path, other);
     },
     ": Troppi livelli di collegamenti simbolici.", ": Troppi livelli di collegamenti simbolici.",
     [](const std::string& path, const std::string& other) {
         EXPECT_TRUE(std::filesystem::is_symlink(path));
         EXPECT_TRUE(std::filesystem::is_symlink(other));
     }},
    {"a dangling link: no file yet",
     [](const std::string& path, const std::string& other) { std::filesystem::create_symlink(other, path); }, nullptr,
     nullptr,
     [](const std::string& path, const std::string& other) {
         EXPECT_TRUE(std::filesystem::is_symlink(path));
         EXPECT_EQ(fileBytes(other), "50 10 10 65     ");
     }},
};

TEST_F(StoredData, EveryStateOfTheDataFileStillGivesTheReport) {
    for (const DataFileState& state : dataFileStates) {
        SCOPED_TRACE(state.name);
        const std::string path = dataFile();
        const std::string other = folder + "/condiviso/norme.txt";
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(folder + "/condiviso");
        std::filesystem::create_directory(folder + "/condiviso");
        state.make(path, other);
        recorder.messages.clear();
        start();
        std::vector<Message> expected;
        if (state.startError) {
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.messages[0].kind, Kind::Error);
            const std::string text = recorder.messages[0].text;
            EXPECT_EQ(text.rfind("Impossibile leggere il file dei dati " + path + ": ", 0), 0u) << text;
            EXPECT_TRUE(text.ends_with(state.startError)) << text;
        } else {
            EXPECT_TRUE(recorder.messages.empty());
        }
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(worksheet->field(k)->isVisibleTo(worksheet.get()), k <= 4) << k;
        recorder.messages.clear();
        for (int k = 1; k <= 4; ++k) worksheet->field(k)->clear();
        typeAll("50", "10", "10", "65");
        compute();
        if (state.saveError) {
            ASSERT_EQ(recorder.messages.size(), 1u);
            const std::string text = recorder.messages[0].text;
            EXPECT_EQ(text.rfind("Impossibile salvare i dati del campione di controllo in " + path + ": ", 0), 0u)
                << text;
            EXPECT_TRUE(text.ends_with(state.saveError)) << text;
        } else {
            EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text;
        }
        EXPECT_TRUE(results->isVisible()) << "no report";
        EXPECT_GT(results->lineCount(), 10u);
        state.check(path, other);
        std::filesystem::remove_all(path);
    }
}

// A full disk (a file-size limit here): the sample is not stored, the old
// file stays whole, and the report is there.
TEST_F(StoredData, AFullDiskStillGivesTheReport) {
    std::ofstream(dataFile()) << "50 10 10";
    start();
    QTest::keyClicks(worksheet->field(4), "65");
    worksheet->field(1)->setText("123.45");
    {
        const FileSizeLimit limit(4);
        compute();
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Impossibile salvare i dati del campione di controllo in " + dataFile() +
                                             ": " + italianSystemErrorText(EFBIG) + ".");
    EXPECT_TRUE(results->isVisible());
    EXPECT_GT(results->lineCount(), 10u);
    EXPECT_EQ(fileBytes(dataFile()), "50 10 10");
}

}  // namespace
