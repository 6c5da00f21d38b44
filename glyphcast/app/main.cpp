/*
 * Entry point: the shared command-line options such as --help and --version are answered from
 * kProgram's texts before anything else runs; otherwise the one global application object runs,
 * joining the arguments into its command line and returning its exit code.
 */
#include "cli/CommonOptions.h"
#include "glyphcast/app/GlyphcastApp.h"

// The one application object, made before the program starts, as the printer's object brackets the run.
glyphcast::CGlyphcastApp theApp;

namespace {

// The program's name, usage lines, description and environment variables, in that order, for the
// shared option handling.
const cli::ProgramText kProgram{
    "glyphcast",
    "Usage: glyphcast DOCUMENT.xml\n"
    "   or: glyphcast TestRender\n"
    "   or: glyphcast --help | --version\n",
    "Renders a label document (the printer's XML label language) and prints every label of it as a print\n"
    "job of its own, a 1-bit PNG at the printer's resolution in GLYPHCAST_OUT, then ends. The document\n"
    "is read in UTF-8, in UTF-16 with its byte-order mark, or in the encoding its XML declaration names.\n"
    "TestRender prints the built-in test label instead of a document; it needs a non-empty file named\n"
    "TestRender in the current folder, whatever that file holds. A document whose name begins with '-'\n"
    "is given with its folder: glyphcast ./-label.xml. The exit code says whether every label printed.\n",
    "  PRINTER_ROOT      the printer's file system and registry (default printer-root beside the program)\n"
    "  GLYPHCAST_OUT     the folder the print jobs are written to, created when missing (default\n"
    "                    PRINTER_ROOT/out)\n"
    "  GLYPHCAST_FORMAT  png, or png,pdf to write a PDF at true size beside each PNG (default png)\n"
    "  GLYPHCAST_DPI     the printer's resolution, 100 to 1200 dots per inch (default 300)\n"};

}  // namespace

int main(int argc, char** argv) {
    // A value in the answer means the option was handled and is itself the exit code; an empty
    // answer lets the run go on to theApp.
    if (const auto done = cli::answerCommonOptions(kProgram, cli::Arguments::Operands, argc, argv)) return *done;
    return theApp.Run(argc, argv);
}
