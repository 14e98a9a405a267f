#include "worksheet/DataFileIdentity.h"

#include <filesystem>
#include <system_error>

#include "worksheet/ControlSampleFile.h"

namespace fs = std::filesystem;

namespace {

// The path with every link it holds followed, as far as it exists.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return path.lexically_normal();
    const fs::path followed = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : followed;
}

}  // namespace

bool isDataFile(const std::string& dataFolder, const std::string& path) {
    return isDataFile(dataFolder, path, dataFileName);
}

bool isDataFile(const std::string& dataFolder, const std::string& path, const std::string& fileName) {
    const fs::path dataFile = dataFilePath(dataFolder, fileName);
    const fs::path target = resolved(path);
    if (target == resolved(dataFile)) return true;
    std::error_code error;
    // Another name of the same file (a hard link).
    if (fs::equivalent(path, dataFile, error) && !error) return true;
    // A data file that is a link to a file not there (yet): saving writes
    // where the link points, which a save of the results must not take.
    if (fs::is_symlink(dataFile, error)) {
        fs::path pointed = fs::read_symlink(dataFile, error);
        if (!error) {
            if (pointed.is_relative()) pointed = dataFile.parent_path() / pointed;
            if (target == resolved(pointed)) return true;
        }
    }
    return false;
}
