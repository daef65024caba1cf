// Finding the data files the program ships (help file, colour files).
#pragma once

#include <string>

// The file to read for a data file's bare name: the name in the current
// directory, else next to the program, else in share/quenlora beside the bin/
// folder the program runs from, else in the data folder configured at build time.
// Empty when none of them is readable.
std::string locate_data_file(const std::string& name);
