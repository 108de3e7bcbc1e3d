// A scope in which the working folder is another: relative paths (a Mac
// without a home folder reads its own relative to it) land there.
#pragma once

#include <filesystem>
#include <string>

namespace medic::test {

class InFolder {
 public:
  explicit InFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

}  // namespace medic::test
