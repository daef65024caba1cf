// Opening outputs under given or derived names, and completing them whole.

#include "core/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "core/messages.h"
#include "core/sequence_store.h"

std::FILE* aln_outfile = nullptr;
std::FILE* gcg_outfile = nullptr;
std::FILE* gde_outfile = nullptr;
std::FILE* pir_outfile = nullptr;
std::FILE* phylip_outfile = nullptr;
std::string aln_outname;
std::string gcg_outname;
std::string gde_outname;
std::string pir_outname;
std::string phylip_outname;

namespace {

struct PendingOutput {
  std::string name;       // the name the output takes when finished
  std::string temp_name;  // where it is written meanwhile; empty when written directly
};

// Every output opened and not yet finished or discarded.
std::map<std::FILE*, PendingOutput>& pending_outputs() {
  static std::map<std::FILE*, PendingOutput> outputs;
  return outputs;
}

// Outputs still pending when the program ends were not completed: remove them.
void remove_unfinished_outputs() {
  for (auto& entry : pending_outputs()) {
    if (!entry.second.temp_name.empty()) {
      std::fclose(entry.first);
      unlink(entry.second.temp_name.c_str());
    }
  }
  pending_outputs().clear();
}

std::string directory_of(const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// Opens name for writing the way the openers do: through a temporary file in
// the same directory for regular files, directly for devices and pipes.
std::FILE* open_output(const std::string& name) {
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    std::atexit(remove_unfinished_outputs);
    cleanup_registered = true;
  }
  struct stat st;
  bool exists = stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return nullptr;
  if (exists && !S_ISREG(st.st_mode)) {
    std::FILE* fp = std::fopen(name.c_str(), "w");
    if (fp != nullptr) pending_outputs()[fp] = PendingOutput{name, ""};
    return fp;
  }
  // An existing file that we may not write is refused now, as opening it would be.
  if (exists && access(name.c_str(), W_OK) != 0) return nullptr;
  std::string temp = directory_of(name) + "/.quenlora-XXXXXX";
  std::vector<char> buffer(temp.begin(), temp.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) return nullptr;
  std::FILE* fp = fdopen(fd, "w");
  if (fp == nullptr) {
    close(fd);
    unlink(buffer.data());
    return nullptr;
  }
  // The finished file gets the permissions a plain create would have given it.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
  pending_outputs()[fp] = PendingOutput{name, buffer.data()};
  return fp;
}

}  // namespace

std::FILE* open_output_file(const std::string& name) {
  return open_output(name);
}

std::FILE* open_derived_output_file(const std::string& root, std::string& name, const char* extension) {
  name = root + extension;
  // A profile job reads two files and infile names only the last one: warn for
  // either profile as well, so that replacing profile 1 is never silent.
  if (name == infile || (!profile1_empty && name == profile1) || (!profile2_empty && name == profile2)) {
    show_warning("Output file name is the same as input file.");
  }
  std::FILE* fp = open_output(name);
  if (fp == nullptr) show_error("Cannot open output file [%s]", name.c_str());
  return fp;
}

std::FILE* open_named_output_file(const std::string& name) {
  if (name.empty()) {
    show_error("Bad output file [%s]", name.c_str());
    return nullptr;
  }
  std::FILE* fp = open_output(name);
  if (fp == nullptr) show_error("Cannot open output file [%s]", name.c_str());
  return fp;
}

std::FILE* open_given_or_derived_output_file(std::string& name, const std::string& root, const char* extension) {
  if (!name.empty()) return open_named_output_file(name);
  return open_derived_output_file(root, name, extension);
}

bool open_job_outputs(std::vector<JobOutput>& outputs, const std::string& root) {
  for (JobOutput& output : outputs) {
    if (!output.wanted) continue;
    output.file = open_given_or_derived_output_file(*output.name, root, output.extension);
    if (output.file == nullptr) {
      for (JobOutput& opened : outputs) discard_output_file(opened.file);
      return false;
    }
  }
  return true;
}

bool finish_output_file(std::FILE*& file) {
  if (file == nullptr) return false;
  auto it = pending_outputs().find(file);
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  ok = (std::fclose(file) == 0) && ok;
  if (it == pending_outputs().end()) {
    file = nullptr;
    return ok;
  }
  PendingOutput output = it->second;
  pending_outputs().erase(it);
  file = nullptr;
  if (!output.temp_name.empty()) {
    if (ok) ok = std::rename(output.temp_name.c_str(), output.name.c_str()) == 0;
    if (!ok) unlink(output.temp_name.c_str());
  }
  if (!ok) show_error("Cannot write output file [%s]", output.name.c_str());
  return ok;
}

void discard_output_file(std::FILE*& file) {
  if (file == nullptr) return;
  auto it = pending_outputs().find(file);
  std::fclose(file);
  if (it != pending_outputs().end()) {
    if (!it->second.temp_name.empty()) unlink(it->second.temp_name.c_str());
    pending_outputs().erase(it);
  }
  file = nullptr;
}

std::string output_file_name(std::FILE* file) {
  auto it = pending_outputs().find(file);
  return it == pending_outputs().end() ? std::string() : it->second.name;
}

void discard_alignment_outputs() {
  for (std::FILE** fp : {&aln_outfile, &gcg_outfile, &gde_outfile, &pir_outfile, &phylip_outfile}) {
    discard_output_file(*fp);
  }
}
