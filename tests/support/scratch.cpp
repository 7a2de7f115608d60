/*
 * Points the shared paths, ekran and klawiatura at temporary ones for a test. Capture and Keyboard
 * put back the stream they replaced, so nested ones must end in reverse order.
 */
#include "tests/support/scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/console.h"
#include "shell/startup.h"

namespace kep::test {

Scratch::Scratch() {
  char tmpl[] = "/tmp/kep99-test-XXXXXX";
  char* d = mkdtemp(tmpl);
  if (d == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    dir_ = "/tmp";
  } else {
    dir_ = d;
  }
  poczatek();
  ustawsciezki((dir_ + "/").c_str());
}

Scratch::~Scratch() {
  std::error_code ec;
  // After a failed mkdtemp dir_ is the shared /tmp, which must not be deleted.
  if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ec);
}

Capture::Capture() : old_(ekran) {
  ekran = open_memstream(&buf_, &len_);
}

Capture::~Capture() {
  // Closing flushes and may move buf_, so the free comes after it.
  std::fclose(ekran);
  std::free(buf_);
  ekran = old_;
}

std::string Capture::text() {
  // buf_ and len_ are current only after a flush.
  std::fflush(ekran);
  return std::string(buf_, len_);
}

// The stream reads bytes_ in place, so the member must outlive it.
Keyboard::Keyboard(const std::string& bytes) : bytes_(bytes), old_(klawiatura) {
  // fmemopen of an empty buffer is not portable; an empty input is a
  // stream already at its end.
  klawiatura = bytes_.empty() ? std::fopen("/dev/null", "r")
                              : fmemopen(bytes_.data(), bytes_.size(), "r");
}

Keyboard::~Keyboard() {
  std::fclose(klawiatura);
  klawiatura = old_;
}

// A file that cannot be opened gives "", as an empty one does.
std::string readfile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void writefile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace kep::test
