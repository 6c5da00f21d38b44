#include "framework/streams/FileStream.h"

#include "platform/fs/PrinterFileSystem.h"

namespace {

std::ios::openmode modeOf(std::uint8_t flags) {
    std::ios::openmode mode = std::ios::binary;
    if (flags & FileStream::Read) mode |= std::ios::in;
    if (flags & FileStream::Write) mode |= std::ios::out;
    if (flags & FileStream::Append) mode |= std::ios::app;
    if (flags & FileStream::Truncate) mode |= std::ios::trunc;
    if (flags & FileStream::AtEnd) mode |= std::ios::ate;
    return mode;
}

// What opening a missing file does with these flags: only writing alone, or truncating or appending,
// makes one.
bool makesFile(std::uint8_t flags) {
    return (flags & FileStream::Write) &&
           (!(flags & FileStream::Read) || (flags & (FileStream::Truncate | FileStream::Append)));
}

}  // namespace

FileStream::FileStream(const std::wstring& path, std::uint8_t flags) : flags_(flags) {
    const std::string hostPath = platform::fs::hostPath(path);
    // A FIFO or a device is no file: opening one could wait for ever for the other end.
    if (platform::fs::entryKind(hostPath) == platform::fs::EntryKind::Other) {
        file_.setstate(std::ios::failbit);
        return;
    }
    // The printer's folders come into being with the first file written into them, and neither
    // they nor the file are left for others to change (the stream alone would make it 0666).
    if (flags & Write) platform::fs::ensureParentFolder(hostPath);
    if (makesFile(flags)) platform::fs::createFile(hostPath);
    file_.open(hostPath, modeOf(flags));
}

FileStream::~FileStream() {
    if (file_.is_open()) {
        file_.flush();
        file_.close();
    }
}

int FileStream::read(void* buffer, int count) {
    if (count < 0) return StreamBroken;
    file_.read(static_cast<char*>(buffer), count);
    int n = static_cast<int>(file_.gcount());
    bool end = file_.eof();
    bool failed = file_.fail();
    if (end && failed) return n;
    if (end && n == 0) return StreamEndOfFile;
    if (failed) return StreamBroken;
    return n;
}

int FileStream::write(const void* data, int count) {
    int result = StreamNotWritable;
    if ((flags_ & Write) && count < 0) {
        result = StreamBroken;
    } else if (flags_ & Write) {
        std::streamoff before = file_.tellp();
        file_.write(static_cast<const char*>(data), count);
        std::streamoff after = file_.tellp();
        result = static_cast<int>(after - before);
        if (file_.eof() && result == 0)
            result = StreamEndOfFile;
        else if (file_.fail())
            result = StreamBroken;
    }
    file_.flush();
    return result;
}

void FileStream::close() {
    file_.flush();
    file_.close();
}

unsigned FileStream::size() {
    // seekg clears the end-of-file flag, which must stay set once set.
    std::ios::iostate state = file_.rdstate();
    std::streamoff position = file_.tellg();
    file_.seekg(0, std::ios::end);
    std::streamoff end = file_.tellg();
    file_.seekg(position, std::ios::beg);
    file_.setstate(state);
    return static_cast<unsigned>(end);
}
