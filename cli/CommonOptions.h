#pragma once

// The options every installed program answers the same way: --help and --version, on standard output,
// before the program starts anything.

#include <cstdio>
#include <optional>

namespace cli {

struct ProgramText {
    const char* name;
    const char* usage;        // "Usage: NAME ..." lines, ending with a newline
    const char* about;        // what it does and what its arguments are, ending with a newline
    const char* environment;  // a line or more for each variable it reads, ending with a newline
    // Its own options, listed after --help and --version (an indented line each, in groups under a
    // "name:" line if it likes), ending with a newline; help2man makes them the manual's OPTIONS.
    const char* options = "";
    // Command lines a user may copy, an indented line each after a line that says what they show,
    // ending with a newline; help2man makes them the manual's EXAMPLES.
    const char* examples = "";
};

// What the program takes besides --help and --version.
enum class Arguments {
    None,      // nothing: any argument is refused
    Operands,  // names, never options: a first argument that begins with '-' is refused
    Own,       // options of its own (or of its toolkit), which the program reads itself
};

// The program's help: its usage, what it does, the options every program has, its own and its
// environment.
void writeHelp(const ProgramText& program, std::FILE* to);

// When argv[1] is --help or --version, writes the answer and gives 0; when the arguments are ones the
// program refuses, names the first on stderr with the usage and gives 2. Otherwise gives nothing and
// the program carries on.
std::optional<int> answerCommonOptions(const ProgramText& program, Arguments takes, int argc, char** argv);

}  // namespace cli
