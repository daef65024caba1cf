// Opening outputs under given or derived names, and completing them whole.

#include "core/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "core/interrupted_outputs.h"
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
  std::string temp_name;  // where it is written meanwhile; empty when unnamed or written directly
  bool unnamed = false;   // written to a file without a name yet, which vanishes unless linked
  UnfinishedName* guard = nullptr;  // temp_name as the signal handlers remove it
};

// Every output opened and not yet finished or discarded.
std::map<std::FILE*, PendingOutput>& pending_outputs() {
  static std::map<std::FILE*, PendingOutput> outputs;
  return outputs;
}

// Removes the temporary name of an output, for good.
void remove_temporary_name(PendingOutput& output) {
  if (output.temp_name.empty()) return;
  unlink(output.temp_name.c_str());
  forget_unfinished_output(output.guard);
  output.guard = nullptr;
}

// Outputs still pending when the program ends were not completed: remove them.
// An unnamed one disappears by itself with the process.
void remove_unfinished_outputs() {
  for (auto& entry : pending_outputs()) {
    if (!entry.second.temp_name.empty()) {
      std::fclose(entry.first);
      remove_temporary_name(entry.second);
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

std::string descriptor_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// Opens a file without a name in directory, for writing; -1 where the file
// system or the kernel cannot (the caller then makes a named temporary file).
// The file can only be given a name through /proc, so that must work too.
int open_unnamed_file(const std::string& directory) {
#ifdef O_TMPFILE
  int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (stat(descriptor_path(fd).c_str(), &st) != 0) {
    close(fd);
    return -1;
  }
  return fd;
#else
  (void)directory;
  return -1;
#endif
}

// Makes a named temporary file beside name, remembered for the signal handlers.
// -1 when it cannot be made.
int open_named_temporary(const std::string& name, std::string& temp_name, UnfinishedName*& guard) {
  std::string pattern = directory_of(name) + "/.quenlora-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  sigset_t saved;
  hold_interrupt_signals(&saved);
  int fd = mkstemp(buffer.data());
  if (fd >= 0) guard = remember_unfinished_output(buffer.data());
  release_interrupt_signals(&saved);
  if (fd >= 0) temp_name = buffer.data();
  return fd;
}

// Six letters for a temporary name, different on every call.
std::string random_suffix() {
  static std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(
      (static_cast<unsigned long>(getpid()) << 20) ^
      static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count())));
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int k = 0; k < 6; ++k) suffix += letters[generator() % (sizeof letters - 1)];
  return suffix;
}

// Gives the unnamed file open on fd a temporary name beside output.name, not yet
// in use (remembered for the signal handlers), so that it can be renamed over the
// target. False when it cannot be linked.
bool link_unnamed_file(int fd, PendingOutput& output) {
  const std::string source = descriptor_path(fd);
  const std::string directory = directory_of(output.name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = directory + "/.quenlora-" + random_suffix();
    sigset_t saved;
    hold_interrupt_signals(&saved);
    const bool linked = linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
    const int link_errno = errno;
    if (linked) output.guard = remember_unfinished_output(temp.c_str());
    release_interrupt_signals(&saved);
    if (linked) {
      output.temp_name = temp;
      return true;
    }
    if (link_errno != EEXIST) return false;
  }
  return false;
}

// Opens name for writing the way the openers do: regular files through an
// unnamed file (or, where there is none, a named temporary file) in the same
// directory, devices and pipes directly.
std::FILE* open_output(const std::string& name) {
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    std::atexit(remove_unfinished_outputs);
    install_interrupt_handlers();
    cleanup_registered = true;
  }
  struct stat st;
  bool exists = stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return nullptr;
  if (exists && !S_ISREG(st.st_mode)) {
    std::FILE* fp = std::fopen(name.c_str(), "w");
    if (fp != nullptr) pending_outputs()[fp] = PendingOutput{name, "", false, nullptr};
    return fp;
  }
  // An existing file that we may not write is refused now, as opening it would be.
  if (exists && access(name.c_str(), W_OK) != 0) return nullptr;
  PendingOutput output{name, "", false, nullptr};
  int fd = open_unnamed_file(directory_of(name));
  if (fd >= 0) output.unnamed = true;
  else fd = open_named_temporary(name, output.temp_name, output.guard);
  if (fd < 0) return nullptr;
  std::FILE* fp = fdopen(fd, "w");
  if (fp == nullptr) {
    close(fd);
    remove_temporary_name(output);
    return nullptr;
  }
  // The finished file gets the permissions a plain create would have given it.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
  pending_outputs()[fp] = output;
  return fp;
}

}  // namespace

std::FILE* open_output_file(const std::string& name) {
  return open_output(name);
}

namespace {

// A profile job reads two files and infile names only the last one: warn for
// either profile as well, so that replacing profile 1 is never silent.
void warn_when_input_name(const std::string& name) {
  if (name == infile || (!profile1_empty && name == profile1) || (!profile2_empty && name == profile2)) {
    show_warning("Output file name is the same as input file.");
  }
}

}  // namespace

std::FILE* open_derived_output_file(const std::string& root, std::string& name, const char* extension) {
  name = root + extension;
  warn_when_input_name(name);
  std::FILE* fp = open_output(name);
  if (fp == nullptr) show_error("Cannot open output file [%s]", name.c_str());
  return fp;
}

std::FILE* open_named_output_file(const std::string& name) {
  if (name.empty()) {
    show_error("Bad output file [%s]", name.c_str());
    return nullptr;
  }
  warn_when_input_name(name);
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
  if (it == pending_outputs().end()) {
    ok = (std::fclose(file) == 0) && ok;
    file = nullptr;
    return ok;
  }
  PendingOutput output = it->second;
  pending_outputs().erase(it);
  // An unnamed file is linked while it is still open: closed, it would be gone.
  if (ok && output.unnamed) ok = link_unnamed_file(fileno(file), output);
  ok = (std::fclose(file) == 0) && ok;
  file = nullptr;
  if (!output.temp_name.empty()) {
    if (ok) ok = std::rename(output.temp_name.c_str(), output.name.c_str()) == 0;
    if (ok) forget_unfinished_output(output.guard);
    else remove_temporary_name(output);
  }
  if (!ok) show_error("Cannot write output file [%s]", output.name.c_str());
  return ok;
}

void discard_output_file(std::FILE*& file) {
  if (file == nullptr) return;
  auto it = pending_outputs().find(file);
  std::fclose(file);
  if (it != pending_outputs().end()) {
    remove_temporary_name(it->second);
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

namespace {

// The hidden names of kept files, with the slots through which a signal removes them.
std::map<std::string, UnfinishedName*>& kept_backups() {
  static std::map<std::string, UnfinishedName*> backups;
  return backups;
}

void drop_backup(KeptFile& kept) {
  if (kept.backup.empty()) return;
  unlink(kept.backup.c_str());
  auto it = kept_backups().find(kept.backup);
  if (it != kept_backups().end()) {
    forget_unfinished_output(it->second);
    kept_backups().erase(it);
  }
  kept.backup.clear();
}

}  // namespace

KeptFile keep_file_contents(const std::string& name) {
  KeptFile kept;
  kept.name = name;
  struct stat st;
  if (lstat(name.c_str(), &st) != 0) return kept;
  kept.existed = true;
  // Only a plain file is replaced by renaming; devices and pipes are written
  // directly and cannot be given back.
  if (!S_ISREG(st.st_mode)) return kept;
  install_interrupt_handlers();
  const std::string directory = directory_of(name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string backup = directory + "/.quenlora-" + random_suffix();
    sigset_t saved;
    hold_interrupt_signals(&saved);
    const bool linked = link(name.c_str(), backup.c_str()) == 0;
    const int link_errno = errno;
    if (linked) kept_backups()[backup] = remember_unfinished_output(backup.c_str());
    release_interrupt_signals(&saved);
    if (linked) {
      kept.backup = backup;
      return kept;
    }
    if (link_errno != EEXIST) break;
  }
  return kept;
}

void restore_kept_file(KeptFile& kept) {
  if (!kept.backup.empty()) {
    // Still the same file (it was never replaced): renaming one of its names
    // over the other would do nothing and leave the hidden name behind.
    struct stat now, old;
    if (stat(kept.name.c_str(), &now) == 0 && stat(kept.backup.c_str(), &old) == 0 && now.st_dev == old.st_dev &&
        now.st_ino == old.st_ino) {
      drop_backup(kept);
      return;
    }
    if (std::rename(kept.backup.c_str(), kept.name.c_str()) == 0) {
      auto it = kept_backups().find(kept.backup);
      if (it != kept_backups().end()) {
        forget_unfinished_output(it->second);
        kept_backups().erase(it);
      }
      kept.backup.clear();
    } else {
      drop_backup(kept);
    }
  } else if (!kept.existed) {
    unlink(kept.name.c_str());
  }
}

void release_kept_file(KeptFile& kept) { drop_backup(kept); }
