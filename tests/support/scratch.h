// Test support: a scratch base directory, a captured console and a scripted
// keyboard, and whole-file reading and writing, for in-process tests of
// kep99's subsystems.
#pragma once

#include <cstdio>
#include <string>

namespace kep::test {

// A fresh directory under /tmp that becomes the base directory: the paths
// point into it (prefix dir + "/") and the shared state gets its starting
// values. Removed with its contents at the end.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// Captures every byte written to the console while it lives.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::string text();  // everything written so far

 private:
  std::FILE* old_;
  char* buf_ = nullptr;
  std::size_t len_ = 0;
};

// Feeds the given bytes to the console input while it lives.
class Keyboard {
 public:
  explicit Keyboard(const std::string& bytes);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

 private:
  std::string bytes_;
  std::FILE* old_;
};

std::string readfile(const std::string& path);
void writefile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);

}  // namespace kep::test
