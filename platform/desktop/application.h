#pragma once

#include <string>

namespace Application {
// Starts the platform; call once before any window is made.
void initialize(int &argc, char **argv);
// Runs the message loop until the main window is closed.
int run();
// The title of the error report: the program's name, first letter as stored, the rest lower case.
std::string title();
} // namespace Application

// "/usr/bin/LetterGrim.exe" -> "Lettergrim": no directory, no extension, at most 63 characters.
std::string applicationTitleFor(const std::string &programPath);
