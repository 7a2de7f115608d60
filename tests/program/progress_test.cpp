// The progress line of a long run (-b, -t): on standard error when that is
// a terminal (a pseudo-terminal here), taken away at the end, never on a
// pipe or a file, never with -q, never in the interactive program; and the
// screen of a batch run whose console is the same terminal reads as it
// would without it. A run is made long by a text that arrives in pieces
// with pauses between them (on standard input, or through a named pipe), or
// by an output that is not read for a while.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace kep::test {
namespace {

enum class Gdzie { terminal, potok, plik };  // where standard error goes

struct Przebieg {
  explicit Przebieg(std::vector<std::string> a, Gdzie b = Gdzie::terminal) : args(std::move(a)), bledy(b) {}
  std::vector<std::string> args;
  Gdzie bledy;
  bool wyjscienaterminalu = false;  // standard output on the same terminal
  std::string wejscie;              // standard input, written at once (with kawalki empty)
  std::vector<std::string> kawalki;  // the text, in pieces with pauzams between them
  int pauzams = 700;
  std::string fifo;  // the named pipe the pieces go to; empty: standard input
  int czekajms = 0;  // standard output is not read for so long
  int sygnal = 0;    // sent once the terminal shows a progress line, before the input ends
};

struct Wyniki {
  std::string out, err, terminal;
  int status = -1;
};

const std::vector<std::string> kEnv = {"KEP=BAZA/", "LC_ALL=C"};

// The monotonic clock in milliseconds.
long long teraz() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Opens the named pipe for writing once the program reads it; -1 when it
// does not within 20 s.
int dofifo(const std::string& sciezka) {
  for (int i = 0; i < 2000; ++i) {
    const int fd = open(sciezka.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, 0);
      return fd;
    }
    if (errno != ENXIO) return -1;
    usleep(10000);
  }
  return -1;
}

Wyniki uruchom(const std::string& dir, const Przebieg& p) {
  Wyniki w;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return w;
  }
  const std::string slave = ptsname(master);
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return w;
  const std::string plik = dir + "/.stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int s = open(slave.c_str(), O_RDWR | O_NOCTTY);
    const int e = p.bledy == Gdzie::terminal ? s
                  : p.bledy == Gdzie::potok  ? err[1]
                                             : open(plik.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (s < 0 || e < 0 || dup2(in[0], 0) < 0 || dup2(p.wyjscienaterminalu ? s : out[1], 1) < 0 || dup2(e, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(120);
    std::vector<char*> argv = {const_cast<char*>(KEP99_BINARY)};
    for (const std::string& a : p.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& v : kEnv) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    execve(KEP99_BINARY, argv.data(), envp.data());
    _exit(121);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  std::atomic<bool> widac{false};  // the terminal has shown a progress line
  std::thread karmiciel([&] {
    signal(SIGPIPE, SIG_IGN);
    auto pisz = [](int fd, const std::string& s) {
      for (std::size_t z = 0; z < s.size();) {
        const ssize_t n = write(fd, s.data() + z, s.size() - z);
        if (n <= 0) return;
        z += static_cast<std::size_t>(n);
      }
    };
    pisz(in[1], p.wejscie);
    const int fd = p.fifo.empty() ? in[1] : dofifo(dir + "/" + p.fifo);
    for (std::size_t i = 0; fd >= 0 && i < p.kawalki.size(); ++i) {
      if (i > 0) usleep(static_cast<useconds_t>(p.pauzams) * 1000);
      pisz(fd, p.kawalki[i]);
    }
    for (int i = 0; p.sygnal != 0 && !widac && i < 2000; ++i) usleep(10000);
    if (p.sygnal != 0) kill(pid, p.sygnal);
    if (fd >= 0 && fd != in[1]) close(fd);
    close(in[1]);
  });
  // The terminal is held open here too, so that reading it never ends
  // before the program has: what it still holds is read after the end.
  const int trzymany = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const long long start = teraz();
  struct Zrodlo {
    int fd;
    std::string* dokad;
    bool otwarte = true;
  } zrodla[] = {{master, &w.terminal}, {out[0], &w.out}, {err[0], &w.err}};
  char buf[65536];
  auto czytaj = [&buf](Zrodlo& z) {
    const ssize_t r = read(z.fd, buf, sizeof buf);
    if (r > 0)
      z.dokad->append(buf, static_cast<std::size_t>(r));
    else if (r == 0 || (errno != EINTR && errno != EAGAIN))
      z.otwarte = false;
    return r > 0;
  };
  for (bool skonczyl = false;;) {
    pollfd fds[3];
    Zrodlo* ktore[3];
    nfds_t n = 0;
    for (Zrodlo& z : zrodla) {
      if (!z.otwarte || (z.fd == out[0] && teraz() - start < p.czekajms)) continue;
      fds[n] = pollfd{z.fd, POLLIN, 0};
      ktore[n++] = &z;
    }
    if (poll(fds, n, 20) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < n; ++i)
      if (fds[i].revents != 0) czytaj(*ktore[i]);
    if (!widac && w.terminal.find(" form/s") != std::string::npos) widac = true;
    int st = 0;
    if (!skonczyl && waitpid(pid, &st, WNOHANG) == pid) {
      skonczyl = true;
      w.status = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
    }
    if (skonczyl && !zrodla[1].otwarte && !zrodla[2].otwarte) {
      fcntl(master, F_SETFL, O_NONBLOCK);
      while (czytaj(zrodla[0])) {
      }
      break;
    }
    if (teraz() - start > 60000) {
      ADD_FAILURE() << "no end within 60 s";
      kill(pid, SIGKILL);
    }
  }
  karmiciel.join();
  for (int fd : {master, trzymany, out[0], err[0]}) close(fd);
  if (p.bledy == Gdzie::plik) w.err = readfile(plik);
  return w;
}

// What a terminal shows after the bytes: its lines without their trailing
// blanks, "\r", "\b" and "\n" acting as a terminal's (no line here is
// wider than the terminal), with the figures of the timing report made '#'.
std::vector<std::string> ekran(const std::string& bajty) {
  std::vector<std::string> linie(1);
  std::size_t k = 0;
  for (char c : bajty) {
    std::string& l = linie.back();
    if (c == '\n') {
      linie.emplace_back();
      k = 0;
    } else if (c == '\r') {
      k = 0;
    } else if (c == '\b') {
      k -= k > 0 ? 1 : 0;
    } else {
      if (l.size() <= k) l.resize(k + 1, ' ');
      l[k++] = c;
    }
  }
  for (std::string& l : linie) {
    l.erase(l.find_last_not_of(' ') + 1);
    if (l.rfind("rzeczywisty ", 0) == 0 || l.rfind("CPU ", 0) == 0)
      for (char& c : l)
        if (c >= '0' && c <= '9') c = '#';
  }
  return linie;
}

// The progress lines the bytes show: each run of characters between two
// control characters that ends in " form/s" (the blanks that take a
// longer line's rest away cut off), checked for its shape:
// "[N% tekstu, ]N form, N form/s".
std::vector<std::string> postepy(const std::string& bajty) {
  std::vector<std::string> out;
  std::string kawalek;
  auto cyfry = [](std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    s.remove_prefix(n);
    return n > 0;
  };
  auto slowo = [](std::string_view& s, std::string_view w) {
    if (s.substr(0, w.size()) != w) return false;
    s.remove_prefix(w.size());
    return true;
  };
  for (std::size_t i = 0; i <= bajty.size(); ++i) {
    const unsigned char c = i < bajty.size() ? static_cast<unsigned char>(bajty[i]) : 0;
    if (c >= 0x20) {
      kawalek += static_cast<char>(c);
      continue;
    }
    kawalek.erase(kawalek.find_last_not_of(' ') + 1);
    const std::size_t f = kawalek.find(" form/s");
    if (f != std::string::npos && f + 7 == kawalek.size()) {
      // What stands before it on the line (the console's marks) is no part of it.
      std::string_view s(kawalek);
      s.remove_prefix(std::min(s.size(), s.find_first_of("0123456789")));
      std::string_view t = s;
      const bool udzial = cyfry(t) && slowo(t, "% tekstu, ");
      if (!udzial) t = s;
      EXPECT_TRUE(cyfry(t) && slowo(t, " form, ") && cyfry(t) && slowo(t, " form/s") && t.empty()) << kawalek;
      out.emplace_back(s);
    }
    kawalek.clear();
  }
  return out;
}

class PostepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(s.path("BAZA"));
    fs::copy(fs::path(KEP99_CASES) / "options1-2-batch-proposals/before/BAZA", s.path("BAZA"));
  }
  // n lines of "kota psa kota", so many words a line.
  static std::string tekst(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "kota psa kota\n";
    return t;
  }
  Scratch s;
};

TEST_F(PostepTest, FilterOnATerminalShowsAndTakesAwayItsProgress) {
  Przebieg p{{"-t", "-"}};
  p.kawalki = {tekst(200), tekst(200)};
  const Wyniki w = uruchom(s.dir(), p);
  EXPECT_EQ(w.status, 0);
  // Standard output holds the data alone, as without a terminal.
  EXPECT_EQ(w.out, run(s.dir(), {"-t", "-"}, {"KEP=BAZA/"}, tekst(400)).out);
  const std::vector<std::string> widac = postepy(w.terminal);
  ASSERT_FALSE(widac.empty()) << w.terminal;
  // Standard input is a pipe: no share of the text, and 1200 words at the end.
  EXPECT_EQ(widac.back().find('%'), std::string::npos);
  EXPECT_EQ(widac.back().rfind("1200 form, ", 0), 0u) << widac.back();
  // Nothing is left on the screen.
  EXPECT_EQ(ekran(w.terminal), std::vector<std::string>{""}) << w.terminal;
}

// A terminating signal ends the filter at once, its progress line taken
// away before the "OK." it writes.
TEST_F(PostepTest, FilterEndedByASignalTakesItsProgressAway) {
  Przebieg p{{"-t", "-"}};
  p.kawalki = {tekst(200), tekst(200)};
  p.sygnal = SIGINT;
  const Wyniki w = uruchom(s.dir(), p);
  EXPECT_EQ(w.status, 255);
  EXPECT_FALSE(postepy(w.terminal).empty()) << w.terminal;
  EXPECT_EQ(ekran(w.terminal), (std::vector<std::string>{"", "OK.", ""})) << w.terminal;
}

TEST_F(PostepTest, FilterOverARegularFileTellsTheShareRead) {
  // The output, many times the text, fills its pipe and waits while it is
  // not read: the run lasts longer than half a second.
  writefile(s.path("tekst"), tekst(20000));
  Przebieg p{{"-t", "tekst"}};
  p.czekajms = 800;
  const Wyniki w = uruchom(s.dir(), p);
  EXPECT_EQ(w.status, 0);
  EXPECT_TRUE(w.out == run(s.dir(), {"-t", "tekst"}, {"KEP=BAZA/"}, "").out) << w.out.size() << " bytes";
  const std::vector<std::string> widac = postepy(w.terminal);
  ASSERT_FALSE(widac.empty()) << w.terminal;
  EXPECT_NE(widac.back().find("% tekstu, "), std::string::npos) << widac.back();
  EXPECT_EQ(ekran(w.terminal), std::vector<std::string>{""}) << w.terminal;
}

// A batch run on a terminal that is its console too: the progress stands
// after the "-" marks of the proposals and is taken away before each of
// them, so that the screen is the one a run over the same text without the
// line shows.
TEST_F(PostepTest, BatchOnItsConsolesTerminalLeavesTheScreenAsWithout) {
  ASSERT_EQ(mkfifo(s.path("tekst").c_str(), 0644), 0);
  // Two marks first, then words without, and more marks after the line
  // was shown twice.
  std::string bez;
  for (int i = 0; i < 400; ++i) bez += "kota ";
  Przebieg p{{"-b", "-p", "tekst"}};
  p.wyjscienaterminalu = true;
  p.kawalki = {"psa psa " + bez, bez, bez + "psa psa psa\n"};
  p.pauzams = 600;
  p.fifo = "tekst";
  const Wyniki w = uruchom(s.dir(), p);
  EXPECT_EQ(w.status, 0);
  const std::vector<std::string> widac = postepy(w.terminal);
  EXPECT_GE(widac.size(), 2u) << w.terminal;

  fs::remove(s.path("tekst"));
  fs::remove(s.path("wyniki.kep"));
  fs::remove(s.path("brak$$$.kep"));
  writefile(s.path("tekst"), p.kawalki[0] + p.kawalki[1] + p.kawalki[2]);
  const Wynik bez_linii = run(s.dir(), {"-b", "-p", "tekst"}, {"KEP=BAZA/"}, "");
  EXPECT_EQ(bez_linii.err, "");
  EXPECT_NE(bez_linii.out.find("-----"), std::string::npos);
  EXPECT_EQ(ekran(w.terminal), ekran(bez_linii.out)) << w.terminal;
}

// Nowhere but on a terminal, never with -q, never in the interactive
// program; the same run otherwise shows it (the first row).
TEST_F(PostepTest, NoProgressOnAPipeOrAFileWithQuietOrInteractively) {
  ASSERT_EQ(mkfifo(s.path("tekst").c_str(), 0644), 0);
  const struct {
    std::vector<std::string> args;
    Gdzie bledy;
    std::string wejscie;
    bool widac;
  } cases[] = {
      {{"-b", "tekst"}, Gdzie::terminal, "", true},
      {{"-b", "tekst"}, Gdzie::potok, "", false},
      {{"-b", "tekst"}, Gdzie::plik, "", false},
      {{"-b", "-q", "tekst"}, Gdzie::terminal, "", false},
      {{"-t", "-q", "tekst"}, Gdzie::terminal, "", false},
      {{"-t", "tekst"}, Gdzie::potok, "", false},
      {{}, Gdzie::terminal, "a\nf\ntekst\n/\n/\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + std::to_string(static_cast<int>(c.bledy)));
    Przebieg p{c.args, c.bledy};
    p.wejscie = c.wejscie;
    p.kawalki = {tekst(200), tekst(200)};
    p.fifo = "tekst";
    const Wyniki w = uruchom(s.dir(), p);
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.err, "");
    EXPECT_EQ(!w.terminal.empty(), c.widac) << w.terminal;
    EXPECT_EQ(!postepy(w.terminal).empty(), c.widac) << w.terminal;
  }
}

}  // namespace
}  // namespace kep::test
