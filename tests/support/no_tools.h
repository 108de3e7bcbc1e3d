// A scope in which no tool is on PATH and the working folder is another.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace medic::test {

// Runs the enclosed code with no tool on PATH and `folder` as the working
// folder; both come back at the end of the scope.
class NoToolsIn {
 public:
  explicit NoToolsIn(const std::string& folder)
      : path_(std::getenv("PATH") ? std::getenv("PATH") : ""),
        cwd_(std::filesystem::current_path()) {
    ::setenv("PATH", folder.c_str(), 1);
    std::filesystem::current_path(folder);
  }
  ~NoToolsIn() {
    ::setenv("PATH", path_.c_str(), 1);
    std::filesystem::current_path(cwd_);
  }

 private:
  std::string path_;
  std::filesystem::path cwd_;
};

}  // namespace medic::test
