// Whole-program cases of kep99. Every folder under cases/ is one case:
//
//   cmd      arguments, one per line (absent: none)
//   env      lines NAME=VALUE set for the run; "@DIR@" stands for the scratch
//            directory; KEP is unset unless given here
//   stdin    bytes fed to standard input (absent: none, at its end at once)
//   signal   "NAME MS": the signal sent MS milliseconds after the start;
//            standard input then stays open until the signal is sent
//   before/  files copied into the scratch directory before the run
//   stdout   the expected standard output, byte for byte, after masking
//   stderr   the expected standard error, byte for byte (absent: none)
//   status   the expected exit status (absent: 0)
//   after/   the files the run must leave, byte for byte
//   ignore   names (one per line) left in the scratch directory whose
//            contents are not compared; any other file not in after/ fails
//
// Masking: the figures of the timing report and ctime texts vary from run
// to run, so in the output they become "#.##" and "@CTIME@".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace kep::test {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

std::string replaceall(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

// Replaces the number after each label of the timing report by "#.##".
std::string maskczasy(std::string s) {
  for (const char* label : {"rzeczywisty ", "CPU u\xbfytkowy ", "CPU systemowy "}) {
    const std::string l(label);
    for (std::size_t p = 0; (p = s.find(l, p)) != std::string::npos;) {
      p += l.size();
      std::size_t e = p;
      while (e < s.size() && (std::isdigit(static_cast<unsigned char>(s[e])) || s[e] == '.')) ++e;
      s.replace(p, e - p, "#.##");
    }
  }
  return s;
}

// Replaces each ctime text ("Mon Dec 21 10:02:54 2026") by "@CTIME@".
std::string maskctime(std::string s) {
  auto fits = [&](std::size_t p) {
    static const char shape[] = "Aaa Aaa _9 99:99:99 9999";
    if (p + sizeof shape - 1 > s.size()) return false;
    for (std::size_t i = 0; i + 1 < sizeof shape; ++i) {
      unsigned char c = static_cast<unsigned char>(s[p + i]);
      bool ok = shape[i] == 'A'   ? std::isupper(c)
                : shape[i] == 'a' ? std::islower(c)
                : shape[i] == '9' ? std::isdigit(c)
                : shape[i] == '_' ? (c == ' ' || std::isdigit(c))
                                  : c == static_cast<unsigned char>(shape[i]);
      if (!ok) return false;
    }
    return true;
  };
  for (std::size_t p = 0; p < s.size(); ++p)
    if (fits(p)) s.replace(p, 24, "@CTIME@");
  return s;
}

std::string mask(const std::string& out) { return maskctime(maskczasy(out)); }

int signalnumber(const std::string& name) {
  static const std::map<std::string, int> names = {
      {"INT", SIGINT}, {"TERM", SIGTERM}, {"QUIT", SIGQUIT}};
  auto it = names.find(name);
  return it == names.end() ? 0 : it->second;
}

std::set<std::string> files(const fs::path& root) {
  std::set<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).string());
  return out;
}

std::vector<std::string> cases() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(KEP99_CASES))
    if (e.is_directory()) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ProgramCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ProgramCase, MatchesExpectedBytes) {
  const fs::path c = fs::path(KEP99_CASES) / GetParam();
  Scratch scratch;
  const std::string dir = scratch.dir();
  if (fs::exists(c / "before")) fs::copy(c / "before", dir, fs::copy_options::recursive);

  std::vector<std::string> args = lines(readfile(c / "cmd"));
  std::vector<std::string> env;
  for (const std::string& e : lines(readfile(c / "env"))) env.push_back(replaceall(e, "@DIR@", dir));
  int sig = 0, sigms = 0;
  if (fs::exists(c / "signal")) {
    std::istringstream s(readfile(c / "signal"));
    std::string name;
    s >> name >> sigms;
    sig = signalnumber(name);
    ASSERT_NE(sig, 0) << "unknown signal " << name;
  }
  std::string input = readfile(c / "stdin");
  Wynik w = run(dir, args, env, input, sig, sigms);

  int status = fs::exists(c / "status") ? std::stoi(readfile(c / "status")) : 0;
  EXPECT_EQ(w.status, status);
  EXPECT_EQ(mask(w.out), replaceall(readfile(c / "stdout"), "@DIR@", dir));
  EXPECT_EQ(w.err, replaceall(readfile(c / "stderr"), "@DIR@", dir));

  std::set<std::string> ignored;
  for (const std::string& n : lines(readfile(c / "ignore"))) ignored.insert(n);
  std::set<std::string> expected = files(c / "after");
  for (const std::string& name : files(dir)) {
    if (ignored.count(name)) continue;
    if (!expected.count(name)) {
      ADD_FAILURE() << "unexpected file " << name;
      continue;
    }
    EXPECT_EQ(readfile(dir + "/" + name), readfile(c / "after" / name)) << "file " << name;
  }
  for (const std::string& name : expected)
    EXPECT_TRUE(exists(dir + "/" + name)) << "missing file " << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramCase, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace kep::test
