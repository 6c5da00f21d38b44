#include "glyphcast/app/GlyphcastApp.h"

// The one application object, made before the program starts, as the printer's object brackets the run.
glyphcast::CGlyphcastApp theApp;

int main(int argc, char** argv) {
    return theApp.Run(argc, argv);
}
