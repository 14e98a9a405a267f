#pragma once
// The zip container of a workbook, read from memory by minizip: its parts
// found by name and inflated a chunk at a time, each bounded by
// maxPartBytes whatever its header declares.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class ZipPackage {
public:
    // The package over bytes, which must outlive it; nothing when minizip
    // finds no zip directory in them (not a zip, or one cut short).
    static std::unique_ptr<ZipPackage> open(const std::string& bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Part names are compared without regard to case, as Office Open XML
    // packages name them.
    bool contains(const std::string& part);

    // Hands the part's bytes to consume as they are inflated, until the end
    // or until consume returns false. Raises WorkbookError: Damaged when the
    // part is missing or does not inflate to what its directory says,
    // Encrypted when it is, TooLarge past maxPartBytes.
    void read(const std::string& part, const std::function<bool(std::string_view)>& consume);

    // The name of the first entry as its local header at the start of bytes
    // gives it: what a package cut short still shows of itself.
    static std::string firstEntryName(const std::string& bytes);

    struct MemoryFile {
        const char* data = nullptr;
        std::uint64_t size = 0;
        std::uint64_t position = 0;
    };

private:
    ZipPackage() = default;

    MemoryFile file_;
    void* zip_ = nullptr;
};
