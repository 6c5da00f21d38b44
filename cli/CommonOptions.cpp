/*
 * Answers --help and --version from a program's ProgramText before it starts anything, and refuses
 * arguments the program does not take, giving 2 with the usage on stderr. Only argv[1] is looked
 * at; later arguments are left to the program.
 */
#include "cli/CommonOptions.h"

#include <cstring>

#include "cli/Version.h"

namespace cli {

void writeHelp(const ProgramText& program, std::FILE* to) {
    std::fprintf(to,
                 "%s\n%s\n"
                 "Options:\n"
                 "  --help     show this help and end\n"
                 "  --version  show the program's name and version and end\n"
                 "%s\n"
                 "Environment:\n%s",
                 program.usage, program.about, program.options, program.environment);
    // An empty examples string leaves out the whole section, heading included.
    if (*program.examples != '\0') std::fprintf(to, "\nExamples:\n%s", program.examples);
}

std::optional<int> answerCommonOptions(const ProgramText& program, Arguments takes, int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0) {
        writeHelp(program, stdout);
        // A failed flush of stdout gives 1 instead of 0.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("%s (%s) %s\n", program.name, kProjectName, kProjectVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const char* why = nullptr;
    // With Own nothing is refused here. With Operands, "prog --verbose" is refused as an unknown
    // option, and so is a lone "-".
    if (takes == Arguments::None) {
        why = "takes no arguments";
    } else if (takes == Arguments::Operands && first[0] == '-') {
        why = "unknown option";
    }
    if (why == nullptr) return std::nullopt;
    std::fprintf(stderr, "%s: %s: %s\n%s", program.name, why, first, program.usage);
    return 2;
}

}  // namespace cli
