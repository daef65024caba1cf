// Helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// A path in the temporary folder that no other test process uses: ctest runs
// every test, of both builds, as a process of its own and in parallel.
inline std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "quenlora_" + std::to_string(getpid()) + "_" + name;
}

// A file of the shared real test files (CMake's QUENLORA_SHARED_DATA folder).
inline std::string shared_data_file(const std::string& relative) {
  return std::string(QUENLORA_SHARED_DATA) + "/" + relative;
}

// With QUENLORA_REQUIRE_SHARED_DATA=1 in the environment (as CI sets it), a
// missing shared file fails the test instead of skipping it, so that a run
// without the folder cannot pass by skipping.
inline bool shared_data_required() {
  const char* value = std::getenv("QUENLORA_REQUIRE_SHARED_DATA");
  return value != nullptr && std::string(value) == "1";
}

inline bool shared_file_readable(const std::string& path) {
  std::FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) return false;
  std::fclose(fp);
  return true;
}

// Ends the test when the shared file path cannot be read: skipped, saying why,
// or failed when shared data is required.
#define SKIP_WITHOUT_SHARED_FILE(path)                                                               \
  do {                                                                                               \
    const std::string shared_path_ = (path);                                                         \
    if (!shared_file_readable(shared_path_)) {                                                       \
      if (shared_data_required()) {                                                                  \
        FAIL() << "no shared data at " << shared_path_ << " (QUENLORA_REQUIRE_SHARED_DATA=1)";       \
      }                                                                                              \
      GTEST_SKIP() << "no shared data at " << shared_path_;                                          \
    }                                                                                                \
  } while (0)
