// The page's process entry: the game's own entry, and the page told how a run that ends before its
// frames start (a bad option or input file) ended; a run with frames tells it from the browser's loop.
#include "platform/web/web.h"

// The game's entry (app/main.cpp, renamed for this build by cmake/web.cmake).
int VelmoraMain(int argc, char** argv);

int main(int argc, char** argv) {
    const int status = VelmoraMain(argc, argv);
    WebRunEnded(status);
    return status;
}
