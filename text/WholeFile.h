#pragma once
// Every file the program writes is written whole or not at all.

#include <cstddef>
#include <optional>
#include <string>

#include "text/Messages.h"

// A file written in pieces, whole or not at all: the pieces go to a
// temporary file in the same folder, which Commit flushes to the disk and
// renames over the file at path. Until then the old file, if any, stays as
// it was; a writer destroyed without a successful Commit (an error, an
// exception, a run given up) removes its temporary file. A file that existed
// and can be read keeps its permission bits (never a set-user-ID,
// set-group-ID or sticky bit); a new one, or one that could not be read,
// gets the usual ones. Failures are worded by words (the Italian texts
// unless the caller has a sink's own).
class WholeFileWriter {
public:
    explicit WholeFileWriter(std::string path, SystemErrorWords words = italianSystemErrorText);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False, with failure() set, when the piece could not be written; later
    // pieces are then ignored.
    bool write(const char* data, std::size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames; the reason when that, or an earlier
    // piece, failed.
    std::optional<std::string> commit();
    // The same, but only if nothing is at path by then, even when another
    // process creates it meanwhile: two runs never silently replace each
    // other's new file. exists is set when that is why it failed.
    std::optional<std::string> commitWithoutReplacing(bool& exists);
    const std::optional<std::string>& failure() const { return failure_; }
    // The temporary file, empty when none was created: for a signal
    // handler that must remove it when the process is ended.
    const std::string& temporaryPath() const { return temporary_; }

private:
    bool close();

    std::string path_;
    SystemErrorWords words_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
    std::optional<std::string> failure_;
};

// Replaces the file at path with bytes through a WholeFileWriter. Returns the
// reason for a failure, nothing when the file was written.
std::optional<std::string> writeWholeFile(const std::string& path, const std::string& bytes,
                                          SystemErrorWords words = italianSystemErrorText);

// The file a path names, links followed to their end, so that a file kept
// as a link is written where the link points and stays a link. A link whose
// target is missing names that target, to be created; a loop of links (or
// more than 40 hops) names no file.
std::optional<std::string> pathThroughLinks(const std::string& path);
