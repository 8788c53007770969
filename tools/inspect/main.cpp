/*
 * Hands every argument after the program name to the inspect tool, with the standard streams.
 */
#include <iostream>

#include "tools/inspect/InspectCommand.h"

int main(int argc, char** argv) {
  return pellora::inspect::runInspect({argv + 1, argv + argc}, std::cout, std::cerr);
}
