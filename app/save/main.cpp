/*
 * Passes the arguments, less the program name, to SaveTool, whose result becomes the exit code.
 */
#include <unistd.h>

#include <iostream>

#include "app/save/SaveTool.h"

int main(int argc, char** argv) {
    return us::app::SaveTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                                  std::cerr, isatty(STDIN_FILENO) == 1);
}
