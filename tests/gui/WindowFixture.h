#pragma once
// The two windows of the program in a folder of their own, with a message
// recorder in place of the message boxes; and the ways a user drives them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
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


inline std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class WindowFixture : public ::testing::Test {
public:
    using Kind = MessageRecorder::Kind;
    using Message = MessageRecorder::Message;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vardolen-gui-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        DataFileName = "vardolen.txt";
        previousSink = SetMessageSink(&recorder);
    }
    void TearDown() override {
        worksheet.reset();
        results.reset();
        SetMessageSink(previousSink);
        std::filesystem::remove_all(folder);
    }

    void Start(const std::string& dataFolder = {},
               const WorksheetConfiguration& configuration = SingleCaseConfiguration()) {
        worksheet.reset();
        results.reset();
        results = std::make_unique<ResultsWindow>();
        worksheet = std::make_unique<WorksheetWindow>(dataFolder.empty() ? folder : dataFolder, configuration);
        worksheet->SetResultsWindow(results.get());
        results->SetWorksheet(worksheet.get());
        worksheet->show();
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // Typing into field k with key events, as the user does.
    void Type(int k, const QString& text) {
        QLineEdit* field = worksheet->field(k);
        field->setFocus();
        Settle();
        QTest::keyClicks(field, text);
        Settle();
    }
    void TypeAll(const QString& mean, const QString& sd, const QString& n, const QString& score) {
        Type(1, mean);
        Type(2, sd);
        Type(3, n);
        Type(4, score);
    }
    void Compute() {
        worksheet->controls().computeButton->click();
        Settle();
    }
    std::vector<std::string> MemoLines() const {
        std::vector<std::string> lines;
        const QString text = results->reportsMemo()->toPlainText();
        for (const QString& line : text.split('\n')) lines.push_back(ToUtf8(line));
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    std::string DataFile() const { return DataFilePath(folder, "vardolen.txt"); }
    QPushButton* ResultsButton(const char* name) const { return results->findChild<QPushButton*>(name); }

    std::string folder;
    MessageRecorder recorder;
    MessageSink* previousSink = nullptr;
    std::unique_ptr<ResultsWindow> results;
    std::unique_ptr<WorksheetWindow> worksheet;
};
