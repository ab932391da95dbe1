/*
 * Hands the command line to us::app::Main and returns its exit code.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    return us::app::Main(argc, argv);
}
