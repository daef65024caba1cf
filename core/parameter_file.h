// The parameter file: the current settings written as the command line that
// repeats the job.
#pragma once

// Writes the current settings as a parameter file (root of infile + "par").
void write_parameter_file();
