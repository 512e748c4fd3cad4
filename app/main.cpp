/*
 * Parses the arguments, without the program's name, and runs the game; a bad command line prints
 * the usage and exits with 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRunner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "gutrun: " << parsed.error << "\n" << app::Usage();
    return 2;
  }
  return app::GameRunner(parsed.options).Run(std::cout, std::cerr);
}
