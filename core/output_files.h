// Output files: the two openers every writer uses, and the alignment output
// selection (one flag, one open file and one name per format).
//
// An output is written to a temporary file in its own directory and takes its
// name only when it is finished, so an output that is not completed leaves no
// empty or half-written file and never truncates an existing one (an input file
// included), and two runs writing the same name each leave a whole file (the
// last to finish wins). Where the file system allows it the temporary file has
// no name until it is complete, so even a killed run leaves nothing behind;
// elsewhere it is a hidden ".quenlora-XXXXXX" file, removed when the program
// ends normally or by SIGINT, SIGTERM, SIGHUP or SIGPIPE. Devices and pipes are
// written directly.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The open files and names of the five alignment outputs (the flags are settings).
extern std::FILE* aln_outfile;
extern std::FILE* gcg_outfile;
extern std::FILE* gde_outfile;
extern std::FILE* pir_outfile;
extern std::FILE* phylip_outfile;
extern std::string aln_outname;
extern std::string gcg_outname;
extern std::string gde_outname;
extern std::string pir_outname;
extern std::string phylip_outname;

// Opens root + extension (root ends in '.'; the extension has no dot) and stores
// that name in name. Warns "Output file name is the same as input file." when the
// name equals infile (or a loaded profile's file). Null after "Cannot open output file [%s]".
std::FILE* open_derived_output_file(const std::string& root, std::string& name, const char* extension);
// Opens the given name, with the same warning as the derived opener when it
// names the input. Null after "Bad output file [%s]" (empty name) or
// "Cannot open output file [%s]".
std::FILE* open_named_output_file(const std::string& name);

// Opens the given name, or root + extension when name is empty (name is then
// filled in): the usual way to open a file the user may have named.
std::FILE* open_given_or_derived_output_file(std::string& name, const std::string& root, const char* extension);
// One output of a job that writes several: whether it is wanted, its name (filled
// in when derived), its extension and, once open, its file.
struct JobOutput {
  bool wanted;
  std::string* name;
  const char* extension;
  std::FILE* file;
};
// Opens every wanted output in order with open_given_or_derived_output_file.
// When one cannot be opened, those already open are dropped and it returns false.
bool open_job_outputs(std::vector<JobOutput>& outputs, const std::string& root);
// Opens name like the openers, without a message; null when it cannot be written.
std::FILE* open_output_file(const std::string& name);

// Completes an output from one of the openers: flushes, closes and moves it into
// place; file becomes null. False after "Cannot write output file [%s]" when the
// data could not be written (the file keeps its old contents then).
bool finish_output_file(std::FILE*& file);
// Abandons an output from one of the openers: nothing is written under its name
// and an existing file stays as it was; file becomes null.
void discard_output_file(std::FILE*& file);
// Abandons every alignment output that is open (a job stopped before writing them).
void discard_alignment_outputs();
// The name an open output will take (empty for a file the openers did not open).
std::string output_file_name(std::FILE* file);

// What a name holds before a job replaces it, so that a job that fails later can
// give it back: an existing file stays reachable under a hidden name beside it
// (removed should a signal end the program) until the job ends.
struct KeptFile {
  std::string name;
  std::string backup;   // the hidden second name of the old file; empty when none
  bool existed = false; // the name held something before
};
KeptFile keep_file_contents(const std::string& name);
// The name holds again what it held when it was kept (nothing, when it held
// nothing); the hidden name goes.
void restore_kept_file(KeptFile& kept);
// The job succeeded: the hidden name goes, the name keeps its new contents.
void release_kept_file(KeptFile& kept);
