// Helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

// A path in the temporary folder that no other test process uses: ctest runs
// every test, of both builds, as a process of its own and in parallel.
inline std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "quenlora_" + std::to_string(getpid()) + "_" + name;
}
