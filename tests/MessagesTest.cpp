/*
 * Checks how program messages reach a sink, using a recorder in place of a window system, and how
 * system errors are worded in Italian. The tests queue replies on the recorder, call it through
 * the MessageSink interface, then compare its log with an expected list of kinds and texts.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/Expectations.h"
#include "text/Messages.h"

namespace {

using Kind = MessageRecorder::Kind;

TEST(Messages, WithoutAWindowSystemErrorsReadInItalian) {
    // The batch command and the page have no sink: their files' errors are
    // worded by the Italian texts, as a sink's are unless it knows better.
    EXPECT_EQ(italianSystemErrorText(ENOENT), "File o cartella non trovati");
    EXPECT_EQ(italianSystemErrorText(ENOSPC), "Spazio esaurito sul dispositivo");
    MessageRecorder recorder;
    EXPECT_EQ(systemErrorWords(recorder)(EFBIG), "File troppo grande");
    // Looking up an error's words must not itself show a message.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(Messages, RecorderKeepsEveryMessageInOrderAndAnswersFromItsScript) {
    MessageRecorder recorder;
    MessageSink& sink = recorder;
    // One answer for two confirmations: the first consumes true, the second finds none left and
    // gets false.
    recorder.answer(true);
    sink.beep();
    sink.warning("Too many steps");
    EXPECT_TRUE(sink.confirmation("primo"));
    EXPECT_FALSE(sink.confirmation("secondo"));  // the script has run out
    sink.information("info");
    sink.error("errore.");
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

TEST(Messages, DialogsAndPrintingGoToTheSinkToo) {
    MessageRecorder recorder;
    MessageSink& sink = recorder;
    // The save dialog uses up this single path, so the open dialog after it returns no file.
    recorder.answerFile("/tmp/a.txt");
    EXPECT_EQ(sink.chooseSaveFile("results.txt", textFileFilters()), std::optional<std::string>("/tmp/a.txt"));
    EXPECT_FALSE(sink.chooseOpenFile("a.txt").has_value());  // the script has run out
    sink.print("hello", "Courier New", 8);
    // Dialogs log the suggested name, not the chosen path: "results.txt", though "/tmp/a.txt" was
    // returned.
    const std::vector<MessageRecorder::Message> expected = {{Kind::SaveDialog, "results.txt"},
                                                            {Kind::OpenDialog, "a.txt"},
                                                            {Kind::Print, "hello"}};
    EXPECT_EQ(recorder.messages, expected);
}

}  // namespace
