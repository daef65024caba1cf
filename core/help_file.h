// The help file's sections and the parameter file.
#pragma once

// Prints the help section with that letter to standard output.
void print_help_section(char section);
// Writes the current settings as a parameter file.
void write_parameter_file();
