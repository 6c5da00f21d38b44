#pragma once
// A file as a Stream. The owner tests good() before use; the constructor does not report. A file
// opened for writing is made 0644 (its folders 0755) when it does not exist, whatever the umask.
//
// The state flags stay set once set: after a read reached the end of the file, later reads return 0
// and later writes return StreamEndOfFile.

#include "framework/streams/Stream.h"

#include <cstdint>
#include <fstream>
#include <string>

class FileStream : public Stream {
public:
    // Open flags; the file is always opened in binary mode.
    enum : std::uint8_t {
        Read = 1,
        Write = 2,
        Append = 4,
        Truncate = 8,
        AtEnd = 16,  // positioned at the end after opening
    };

    FileStream(const std::wstring& path, std::uint8_t flags);
    ~FileStream() override;

    int read(void* buffer, int count) override;
    int write(const void* data, int count) override;
    // Flushes, then closes; a failed close sets the failure state.
    void close() override;

    // The file's length; the read position is kept. All bits set when the stream has failed.
    unsigned size();
    bool good() const { return file_.good(); }

private:
    std::fstream file_;
    const std::uint8_t flags_;
};
