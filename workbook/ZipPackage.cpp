/*
 * Gives minizip a string in memory as if it were a file, and streams entries out of the zip it
 * finds there. open stores the bytes' address and size in the package's MemoryFile and passes that
 * to minizip as the opaque pointer; the callbacks then get it back as their stream. read locates
 * an entry, checks its directory record, and inflates it into one reused buffer that the consumer
 * sees chunk by chunk. The zip handle holds one open entry at a time, so a consumer must not start
 * another read from inside its call. firstEntryName looks at the raw bytes and needs no zip
 * directory.
 */
#include "workbook/ZipPackage.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "workbook/Workbook.h"

namespace {

// Inflated a chunk at a time: small enough to stay out of the way, large
// enough that the XML parser is called a few thousand times for a big part.
constexpr std::size_t chunkBytes = std::size_t{64} * 1024;
// A zip's local file header: signature, then fixed fields, then the name.
constexpr std::size_t localHeaderBytes = 30;
constexpr std::size_t localHeaderNameLength = 26;
// Bit 0 of an entry's flags: the entry is encrypted.
constexpr unsigned long encryptedFlag = 1;
constexpr unsigned long storedMethod = 0;
// minizip's third argument of unzLocateFile: 2 compares without case.
constexpr int caseInsensitive = 2;

using MemoryFile = ZipPackage::MemoryFile;

// The file name is ignored: opaque already is the file, and it also serves as the stream.
voidpf openMemory(voidpf opaque, const void*, int) {
    auto* file = static_cast<MemoryFile*>(opaque);
    file->position = 0;
    return file;
}

uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    // The subtraction cannot wrap because seekMemory keeps position within size. With size 100 and
    // position 90, a request for 30 bytes copies 10 and returns 10, a short read.
    const std::uint64_t left = file->size - file->position;
    const std::uint64_t count = std::min<std::uint64_t>(size, left);
    std::memcpy(buffer, file->data + file->position, static_cast<std::size_t>(count));
    file->position += count;
    return static_cast<uLong>(count);
}

// Reports no bytes written: the caller's string is read-only here.
uLong writeMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T tellMemory(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }

long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->size; break;
    default: return -1;
    }
    // Offsets past the end (a directory that points outside the file) fail
    // here rather than read nothing later.
    if (offset > file->size - base) return -1;
    // Comparing with what is left after base avoids an addition that could wrap. With size 100 and
    // position 40, a relative seek of 60 lands on the end, and one of 61 is refused with the
    // position unchanged.
    file->position = base + offset;
    return 0;
}

// Nothing to release: the MemoryFile belongs to the package and the bytes to the caller.
int closeMemory(voidpf, voidpf) { return 0; }

int memoryError(voidpf, voidpf) { return 0; }

// Closes the entry being read however the reading ends.
class CurrentEntry {
public:
    explicit CurrentEntry(unzFile zip) : zip_(zip) {}
    ~CurrentEntry() {
        if (zip_) unzCloseCurrentFile(zip_);
    }
    // The entry's check at its end: false when its CRC does not match.
    bool close() {
        const int status = unzCloseCurrentFile(zip_);
        // Tells the destructor that the entry is already closed.
        zip_ = nullptr;
        return status == UNZ_OK;
    }

private:
    unzFile zip_;
};

}  // namespace

std::unique_ptr<ZipPackage> ZipPackage::open(const std::string& bytes) {
    std::unique_ptr<ZipPackage> package(new ZipPackage);
    package->file_.data = bytes.data();
    package->file_.size = bytes.size();
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = memoryError;
    // minizip keeps this address, so the package must stay where it was allocated; a unique_ptr
    // can change hands without moving it.
    functions.opaque = &package->file_;
    package->zip_ = unzOpen2_64("", &functions);
    // The package is destroyed here with a null zip_, which its destructor skips.
    if (!package->zip_) return nullptr;
    return package;
}

ZipPackage::~ZipPackage() {
    if (zip_) unzClose(zip_);
}

bool ZipPackage::contains(const std::string& part) {
    // Locating also makes the entry minizip's current one, so read locates its part again rather
    // than relying on an earlier contains.
    return unzLocateFile(zip_, part.c_str(), caseInsensitive) == UNZ_OK;
}

void ZipPackage::read(const std::string& part, const std::function<bool(std::string_view)>& consume) {
    if (unzLocateFile(zip_, part.c_str(), caseInsensitive) != UNZ_OK) {
        throw WorkbookError(WorkbookError::Kind::Damaged, "missing part " + part);
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        throw WorkbookError(WorkbookError::Kind::Damaged, "unreadable zip entry " + part);
    }
    if (info.flag & encryptedFlag) {
        throw WorkbookError(WorkbookError::Kind::Encrypted, "encrypted zip entry " + part);
    }
    // The declared size refuses an oversized part before anything is inflated.
    if (info.uncompressed_size > maxPartBytes) {
        throw WorkbookError(WorkbookError::Kind::TooLarge, "part " + part + " larger than the limit");
    }
    if (info.compression_method != storedMethod && info.compression_method != static_cast<unsigned long>(Z_DEFLATED)) {
        throw WorkbookError(WorkbookError::Kind::Damaged,
                            "part " + part + " compressed by method " + std::to_string(info.compression_method));
    }
    if (unzOpenCurrentFile(zip_) != UNZ_OK) {
        throw WorkbookError(WorkbookError::Kind::Damaged, "unreadable zip entry " + part);
    }
    // Built once the entry is open, so that the raises and the early return below, as well as an
    // exception from consume, close it.
    CurrentEntry entry(zip_);
    std::vector<char> buffer(chunkBytes);
    std::uint64_t total = 0;
    for (;;) {
        const int count = unzReadCurrentFile(zip_, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (count < 0) {
            throw WorkbookError(WorkbookError::Kind::Damaged,
                                "part " + part + " does not inflate (error " + std::to_string(count) + ")");
        }
        // Zero is the entry's end. An empty part gets here at once, and consume is not called.
        if (count == 0) break;
        total += static_cast<std::uint64_t>(count);
        // Counted before the chunk is handed over, so consume does not get more than maxPartBytes
        // in all.
        if (total > maxPartBytes) {
            throw WorkbookError(WorkbookError::Kind::TooLarge, "part " + part + " larger than the limit");
        }
        // The view points into the buffer that the next round overwrites, so consume must copy
        // what it keeps. A stop here leaves the CRC unchecked, since the entry was not read to its
        // end.
        if (!consume(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) return;
    }
    // The CRC is known only at the end, when consume has already had all the bytes; what it built
    // from them must be dropped if this raises.
    if (!entry.close()) {
        throw WorkbookError(WorkbookError::Kind::Damaged, "part " + part + " fails its CRC check");
    }
}

std::string ZipPackage::firstEntryName(const std::string& bytes) {
    if (bytes.size() < localHeaderBytes || bytes.compare(0, 4, "PK\x03\x04") != 0) return {};
    // Without the unsigned cast, a byte from 0x80 up could turn negative and spoil the length.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // The length is little-endian: bytes 0x13 0x00 give 19, the length of "[Content_Types].xml".
    const std::size_t length = byte(localHeaderNameLength) | (byte(localHeaderNameLength + 1) << 8);
    // The size check above keeps this subtraction from wrapping. A name cut off by the end of the
    // bytes gives an empty result, not a partial name.
    if (bytes.size() - localHeaderBytes < length) return {};
    return bytes.substr(localHeaderBytes, length);
}
