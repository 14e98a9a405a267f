#pragma once
// The two windows of the program in a folder of their own, with a message
// recorder handed to them in place of the message boxes; and the ways a user
// drives them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "results/ui/ResultsWindow.h"
#include "tests/Expectations.h"
#include "text/Messages.h"
#include "ui/QtText.h"
#include "ui_WorksheetWindow.h"
#include "worksheet/Configuration.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/ui/WorksheetWindow.h"
#include "tests/ScratchFolder.h"

class WindowFixture : public ::testing::Test {
public:
    using Kind = MessageRecorder::Kind;
    using Message = MessageRecorder::Message;

    void TearDown() override {
        worksheet.reset();
        results.reset();
        QLocale::setDefault(QLocale::c());  // as a test that set another left it
    }

    void start(const std::string& dataFolder = {},
               const WorksheetConfiguration& configuration = singleCaseConfiguration()) {
        worksheet.reset();
        results.reset();
        results = std::make_unique<ResultsWindow>(*messages);
        worksheet = std::make_unique<WorksheetWindow>(*messages, dataFolder.empty() ? folder : dataFolder,
                                                      configuration);
        worksheet->setResultsWindow(results.get());
        results->setWorksheet(worksheet.get());
        worksheet->show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // Typing into field k with key events, as the user does.
    void type(int k, const QString& text) {
        QLineEdit* field = worksheet->field(k);
        field->setFocus();
        settle();
        QTest::keyClicks(field, text);
        settle();
    }
    void typeAll(const QString& mean, const QString& sd, const QString& n, const QString& score) {
        type(1, mean);
        type(2, sd);
        type(3, n);
        type(4, score);
    }
    void compute() {
        worksheet->controls().computeButton->click();
        settle();
    }
    std::vector<std::string> memoLines() const {
        std::vector<std::string> lines;
        const QString text = results->reportsMemo()->toPlainText();
        for (const QString& line : text.split('\n')) lines.push_back(toUtf8(line));
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    std::string dataFile() const { return dataFilePath(folder, "vardolen.txt"); }
    QPushButton* resultsButton(const char* name) const { return results->findChild<QPushButton*>(name); }

    ScratchFolder scratch{"vardolen-gui"};
    std::string folder = scratch.path();
    MessageRecorder recorder;
    // What the windows start() makes say things to: the recorder, unless a
    // test hands them another before.
    MessageSink* messages = &recorder;
    std::unique_ptr<ResultsWindow> results;
    std::unique_ptr<WorksheetWindow> worksheet;
};
