#pragma once
// A picture for a graphic object: a PNG file turned into the dots it prints (dark, opaque pixels
// print; light or transparent ones do not).
//
// The file is decoded a row at a time into the size of the box it prints in, each side at most the
// box's dots: its memory is the box's dots plus a row of the file, whatever the file's size. Each dot
// takes the pixel of the file at its centre, as painting the whole picture scaled to the box samples
// it; a side of the file no longer than the box's keeps its pixels, so that such a picture prints as
// its file does.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

typedef struct _cairo_surface cairo_surface_t;
struct stat;

namespace printing {

class GraphicImage {
public:
    // Null when the file is missing, can't be read or is not a PNG picture; `reason` then says which.
    // `boxWidth` x `boxHeight` are the dots of the box it prints in.
    static std::shared_ptr<const GraphicImage> load(const std::filesystem::path& file, int boxWidth, int boxHeight,
                                                    std::string& reason);
    // Whether load(file, boxWidth, boxHeight) would give this picture: `file` is the one it was read
    // from, not changed since (the same entry, size and times), and the box takes as many dots.
    bool isLoadOf(const std::filesystem::path& file, int boxWidth, int boxHeight) const;

    ~GraphicImage();
    GraphicImage(const GraphicImage&) = delete;
    GraphicImage& operator=(const GraphicImage&) = delete;

    // The file's pixels, which its proportions come from.
    int width() const { return width_; }
    int height() const { return height_; }
    // An A8 surface of maskWidth() x maskHeight(): 255 where the picture prints.
    cairo_surface_t* mask() const { return mask_; }
    int maskWidth() const { return maskWidth_; }
    int maskHeight() const { return maskHeight_; }

private:
    // What a file's entry says of its version: another file in its place, another size or a write on
    // a later tick of the file system's clock differ.
    struct FileVersion {
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0, changed = 0;  // bytes; nanoseconds
        bool operator==(const FileVersion&) const = default;
    };
    static FileVersion versionOf(const struct ::stat& status);

    GraphicImage(cairo_surface_t* mask, int width, int height, std::optional<FileVersion> source);

    cairo_surface_t* mask_;
    int width_;
    int height_;
    int maskWidth_;
    int maskHeight_;
    std::optional<FileVersion> source_;  // unknown: never taken for the file as it is now
};

}  // namespace printing
