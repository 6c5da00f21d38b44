#include "TempPrinterRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A parameterised test's name holds a "/": its root must still be one folder of the temporary
// folder, so that removing the root leaves nothing there.
class ParameterisedRoot : public TempPrinterRoot, public ::testing::WithParamInterface<int> {};

TEST_P(ParameterisedRoot, IsOneFolderOfTheTemporaryFolder) {
    EXPECT_TRUE(std::filesystem::is_directory(root_));
    EXPECT_TRUE(std::filesystem::equivalent(root_.parent_path(), std::filesystem::temp_directory_path())) << root_;
}

INSTANTIATE_TEST_SUITE_P(Cases, ParameterisedRoot, ::testing::Values(1, 2));

}  // namespace
