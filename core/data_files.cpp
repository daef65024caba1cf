// Finding the data files the program ships.

#include "core/data_files.h"

#include <unistd.h>

#include <vector>

#ifndef QUENLORA_DATA_DIR
// A definition given on the compiler's command line replaces this default; it must be a quoted
// string literal, since it initialises a std::string below.
#define QUENLORA_DATA_DIR "/usr/local/share/quenlora"
#endif

namespace {

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// The folder the running program was started from, empty when unknown.
std::string program_folder() {
  std::vector<char> path(4096);
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return std::string();
  // readlink adds no terminating zero, so the length has to come from n.
  std::string folder(path.data(), static_cast<std::size_t>(n));
  std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return std::string();
  // A program directly under the root, such as /prog, has its slash at 0 and gives an empty
  // folder, which the caller treats as unknown.
  return folder.substr(0, slash);
}

}  // namespace

std::string locate_data_file(const std::string& name) {
  if (readable(name)) return name;
  std::string folder = program_folder();
  if (!folder.empty()) {
    if (readable(folder + "/" + name)) return folder + "/" + name;
    // An installed copy: <prefix>/bin/program finds <prefix>/share/quenlora.
    std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos) {
      // Only the last folder is swapped, whatever its name: /opt/q/bin becomes
      // /opt/q/share/quenlora/ plus the name.
      std::string installed = folder.substr(0, slash) + "/share/quenlora/" + name;
      if (readable(installed)) return installed;
    }
  }
  std::string configured = std::string(QUENLORA_DATA_DIR) + "/" + name;
  if (readable(configured)) return configured;
  return std::string();
}
