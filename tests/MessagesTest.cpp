/*
 * Checks the message functions both with no sink, where nothing is shown and questions get the
 * refusing answer, and with a recorder, which logs each call in order and replies from a prepared
 * script. ScopedMessageSink installs the recorder for a block and puts the earlier sink back at
 * its end. The sink is shared by the whole process, so each test must leave it as it found it.
 */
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
    // Returns the sink that was in place, which has to be restored below before scoped is
    // destroyed.
    MessageSink* previous = setMessageSink(nullptr);
    showWarning("x");
    showInformation("x");
    showError("x");
    beep();
    printText("x", "Courier New", 8);
    EXPECT_FALSE(askConfirmation("Uscire?"));
    EXPECT_FALSE(chooseSaveFile("results.txt").has_value());
    // Without windows (the batch command) system errors still read in Italian.
    EXPECT_EQ(systemErrorText(ENOENT), "File o cartella non trovati");
    EXPECT_EQ(systemErrorText(ENOSPC), "Spazio esaurito sul dispositivo");
    // The call returns the sink it replaces; null shows that none was installed in between.
    EXPECT_EQ(setMessageSink(previous), nullptr);
    EXPECT_TRUE(earlier.messages.empty());  // nothing went to the sink set aside
}

TEST(Messages, RecorderKeepsEveryMessageInOrderAndAnswersFromItsScript) {
    MessageRecorder recorder;
    {
        ScopedMessageSink sink(recorder);
        // One answer is queued for two questions, so the second falls back to no.
        recorder.answer(true);
        beep();
        showWarning("Too many steps");
        EXPECT_TRUE(askConfirmation("primo"));
        EXPECT_FALSE(askConfirmation("secondo"));  // the script has run out
        showInformation("info");
        showError("errore.");
    }
    showWarning("after the scope");  // goes to the previous sink, not the recorder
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
    EXPECT_FALSE(chooseSaveFile("results.txt").has_value());  // no sink: cancelled
    MessageRecorder recorder;
    ScopedMessageSink sink(recorder);
    // One path serves the first dialog; the next finds the script empty and counts as cancelled.
    recorder.answerFile("/tmp/a.txt");
    EXPECT_EQ(chooseSaveFile("results.txt"), std::optional<std::string>("/tmp/a.txt"));
    EXPECT_FALSE(chooseOpenFile("a.txt").has_value());  // the script has run out
    printText("hello", "Courier New", 8);
    // A dialog is recorded with the file name it was offered, not with the path it answered.
    const std::vector<MessageRecorder::Message> expected = {
        {Kind::SaveDialog, "results.txt"}, {Kind::OpenDialog, "a.txt"}, {Kind::Print, "hello"}};
    EXPECT_EQ(recorder.messages, expected);
}

}  // namespace
