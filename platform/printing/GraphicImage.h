#pragma once
// A picture for a graphic object: a PNG file turned into the dots it prints (dark, opaque pixels
// print; light or transparent ones do not).

#include <filesystem>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace printing {

class GraphicImage {
public:
    // Null when the file is missing, can't be read or is not a PNG picture; `reason` then says which.
    static std::shared_ptr<const GraphicImage> load(const std::filesystem::path& file, std::string& reason);

    ~GraphicImage();
    GraphicImage(const GraphicImage&) = delete;
    GraphicImage& operator=(const GraphicImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // An A8 surface: 255 where the picture prints.
    cairo_surface_t* mask() const { return mask_; }

private:
    GraphicImage(cairo_surface_t* mask, int width, int height) : mask_(mask), width_(width), height_(height) {}

    cairo_surface_t* mask_;
    int width_;
    int height_;
};

}  // namespace printing
