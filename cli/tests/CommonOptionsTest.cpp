/*
 * Checks that answerCommonOptions answers --help and --version itself and refuses arguments the
 * program does not take, with status 2 and the usage on stderr. In every other case it returns no
 * status, so the program goes on. Each case builds a null-terminated argv with the program name
 * first, captures stdout and stderr around the call, and compares the status and both texts. The
 * second test checks where writeHelp puts a program's own options.
 */
#include "cli/CommonOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Version.h"

namespace {

// The name opens every error and the version line; the other three texts reappear verbatim as the
// usage, description and environment parts of the expected help.
const cli::ProgramText kProgram{"sample", "Usage: sample [FILE]\n", "Draws a sample.\n", "  SAMPLE_DIR  where\n"};

// An empty status means the call left the arguments to the program; out and err are the exact
// texts expected on stdout and stderr.
struct Case {
    cli::Arguments takes;
    std::vector<std::string> args;
    std::optional<int> status;
    std::string out, err;
};

TEST(CommonOptions, AnswersHelpAndVersionAndRefusesWhatTheProgramDoesNotTake) {
    const std::string version = std::string("sample (") + cli::kProjectName + ") " + cli::kProjectVersion + "\n";
    const std::string help =
        "Usage: sample [FILE]\n\nDraws a sample.\n\nOptions:\n"
        "  --help     show this help and end\n"
        "  --version  show the program's name and version and end\n\n"
        "Environment:\n  SAMPLE_DIR  where\n";
    // Refusal depends on takes: with None even a plain operand such as label.xml gives status 2,
    // with Operands only an argument starting with '-' does, and with Own only the first argument
    // is looked at.
    const Case cases[] = {
        {cli::Arguments::None, {}, std::nullopt, "", ""},
        {cli::Arguments::None, {"--help"}, 0, help, ""},
        {cli::Arguments::Operands, {"--version"}, 0, version, ""},
        {cli::Arguments::Own, {"--version", "--help"}, 0, version, ""},
        {cli::Arguments::None, {"--verbose"}, 2, "", "sample: takes no arguments: --verbose\nUsage: sample [FILE]\n"},
        {cli::Arguments::None, {"label.xml"}, 2, "", "sample: takes no arguments: label.xml\nUsage: sample [FILE]\n"},
        {cli::Arguments::Operands, {"-h"}, 2, "", "sample: unknown option: -h\nUsage: sample [FILE]\n"},
        // A name that begins with '-' is given with its folder.
        {cli::Arguments::Operands, {"./-label.xml"}, std::nullopt, "", ""},
        {cli::Arguments::Operands, {"label", "-copy.xml"}, std::nullopt, "", ""},
        {cli::Arguments::Own, {"-platform", "offscreen"}, std::nullopt, "", ""},
        // Only the first argument is read: later ones belong to the program.
        {cli::Arguments::Own, {"--data", "--help"}, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage{"sample"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers stay valid because storage is not changed after this loop.
        for (std::string& a : storage) argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto status = cli::answerCommonOptions(kProgram, c.takes, static_cast<int>(storage.size()), argv.data());
        // Flushed so that text still buffered in stdout reaches the capture before it is read
        // back.
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string what = storage.size() > 1 ? storage[1] : "(none)";
        EXPECT_EQ(status, c.status) << what;
        EXPECT_EQ(out, c.out) << what;
        EXPECT_EQ(err, c.err) << what;
    }
}

// A program's own options follow the common ones under "Options:", where help2man finds them.
TEST(CommonOptions, HelpListsTheProgramsOwnOptionsWithTheCommonOnes) {
    cli::ProgramText program = kProgram;
    program.options = "  --dpi N    resolution\n\npage:\n  --turn N   quarter turns\n";
    testing::internal::CaptureStdout();
    cli::writeHelp(program, stdout);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Usage: sample [FILE]\n\nDraws a sample.\n\nOptions:\n"
              "  --help     show this help and end\n"
              "  --version  show the program's name and version and end\n"
              "  --dpi N    resolution\n\npage:\n  --turn N   quarter turns\n\n"
              "Environment:\n  SAMPLE_DIR  where\n");
}

}  // namespace
