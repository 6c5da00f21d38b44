// A graphic whose file is there but cannot be looked at now is named as unreadable, not as missing.
#include "platform/printing/GraphicImage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cerrno>

#include "platform/fs/tests/FaultyFileCalls.h"
#include "platform/fs/tests/TempFolder.h"

namespace {

using platform::fs::testing::Call;

TEST(GraphicImage, OnlyAFileThatIsNotThereIsMissing) {
    platform::fs::testing::TempFolder folder("graphic");
    const auto file = folder.path() / "picture.png";
    // A real 4 x 4 PNG is written first, so the file exists and decodes; each failure below can
    // then come only from the faked status call.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    ASSERT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {ENOENT, "no such file"},
        {EIO, "cannot be read: Input/output error"},
        {ENOMEM, "cannot be read: Cannot allocate memory"},
    };
    platform::fs::testing::FaultyFileCalls calls;
    for (const auto& c : cases) {
        // The status call on the picture fails with the case's errno: only ENOENT reads as
        // missing, while EIO and ENOMEM give "cannot be read" followed by the system's message.
        calls.fail(Call::Status, c.error, platform::fs::testing::containing("picture.png"));
        std::string reason;
        EXPECT_EQ(printing::GraphicImage::load(file, 4, 4, reason), nullptr) << c.reason;
        EXPECT_EQ(reason, c.reason);
    }
    // Once healed, the same file loads, so the failures came from the faked call and not from the
    // file.
    calls.heal();
    std::string reason;
    EXPECT_NE(printing::GraphicImage::load(file, 4, 4, reason), nullptr) << reason;
}

}  // namespace
