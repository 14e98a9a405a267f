#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/Expectations.h"
#include "text/Messages.h"

namespace {

using Kind = MessageRecorder::Kind;

TEST(Messages, WithoutASinkNothingIsShownAndQuestionsAreAnsweredNo) {
    MessageRecorder earlier;
    ScopedMessageSink scoped(earlier);
    MessageSink* previous = SetMessageSink(nullptr);
    ShowWarning("x");
    ShowInformation("x");
    ShowError("x");
    Beep();
    PrintText("x", "Courier New", 8);
    EXPECT_FALSE(AskConfirmation("Uscire?"));
    EXPECT_FALSE(ChooseSaveFile("results.txt").has_value());
    // Without windows (the batch command) system errors still read in Italian.
    EXPECT_EQ(SystemErrorText(ENOENT), "File o cartella non trovati");
    EXPECT_EQ(SystemErrorText(ENOSPC), "Spazio esaurito sul dispositivo");
    EXPECT_EQ(SetMessageSink(previous), nullptr);
    EXPECT_TRUE(earlier.messages.empty());  // nothing went to the sink set aside
}

TEST(Messages, RecorderKeepsEveryMessageInOrderAndAnswersFromItsScript) {
    MessageRecorder recorder;
    {
        ScopedMessageSink sink(recorder);
        recorder.Answer(true);
        Beep();
        ShowWarning("Too many steps");
        EXPECT_TRUE(AskConfirmation("primo"));
        EXPECT_FALSE(AskConfirmation("secondo"));  // the script has run out
        ShowInformation("info");
        ShowError("errore.");
    }
    ShowWarning("after the scope");  // goes to the previous sink, not the recorder
    const std::vector<MessageRecorder::Message> expected = {
        {Kind::Beep, ""},
        {Kind::Warning, "Too many steps"},
        {Kind::Confirmation, "primo"},
        {Kind::Confirmation, "secondo"},
        {Kind::Information, "info"},
        {Kind::Error, "errore."},
    };
    EXPECT_EQ(recorder.messages, expected);
}

TEST(Messages, DialogsAndPrintingGoThroughTheSinkToo) {
    EXPECT_FALSE(ChooseSaveFile("results.txt").has_value());  // no sink: cancelled
    MessageRecorder recorder;
    ScopedMessageSink sink(recorder);
    recorder.AnswerFile("/tmp/a.txt");
    EXPECT_EQ(ChooseSaveFile("results.txt"), std::optional<std::string>("/tmp/a.txt"));
    EXPECT_FALSE(ChooseOpenFile("a.txt").has_value());  // the script has run out
    PrintText("hello", "Courier New", 8);
    const std::vector<MessageRecorder::Message> expected = {
        {Kind::SaveDialog, "results.txt"}, {Kind::OpenDialog, "a.txt"}, {Kind::Print, "hello"}};
    EXPECT_EQ(recorder.messages, expected);
}

}  // namespace
