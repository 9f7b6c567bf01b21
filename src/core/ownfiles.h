#pragma once
// Where the program's own files are (its modules, its translations): an executable of the build
// tree (the program, a test, a benchmark, a fuzz target) takes those built there, an installed
// program those installed with it, found from its own folder, so that a package run beside a
// build tree never takes the latter's. Plain C++ strings: the HEIF module is found from any
// thread, before or without Qt.

#include <string>

// The real path of the running executable's folder; empty when it cannot be told.
std::string ExecutableFolder();

// `built` (an absolute path in the build tree) when the running executable lies in the build
// tree; else `installedFromBin` (relative to the installed executable's folder) from the running
// executable's folder. Empty when the executable's folder cannot be told.
std::string OwnFilePath(const std::string &built, const std::string &installedFromBin);
