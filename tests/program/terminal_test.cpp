// The real program with its standard output on a terminal (a pseudo-
// terminal whose output is passed on untouched): the console speaks UTF-8
// when the locale's character set is UTF-8, unless KEP_CONSOLE says
// otherwise, and ISO-8859-2 under any other locale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/latin2.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

struct Terminal {
  std::string out;
  int status = -1;
};

// Runs kep99 in dir with standard output on a terminal and the given input
// on a pipe, under env alone (no variable of this process is passed on).
Terminal naterminalu(const std::string& dir, const std::vector<std::string>& env, const std::string& input) {
  Terminal t;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return t;
  }
  const std::string slave = ptsname(master);
  int in[2];
  if (pipe(in) != 0) return t;
  const pid_t pid = fork();
  if (pid == 0) {
    const int s = open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios tio;
    if (s < 0 || tcgetattr(s, &tio) != 0) _exit(120);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // no "\r" before each "\n"
    tcsetattr(s, TCSANOW, &tio);
    dup2(in[0], 0);
    dup2(s, 1);
    close(s);
    close(in[0]);
    close(in[1]);
    close(master);
    if (chdir(dir.c_str()) != 0) _exit(121);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(KEP99_BINARY), nullptr};
    execve(KEP99_BINARY, argv, envp.data());
    _exit(122);
  }
  close(in[0]);
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) ADD_FAILURE() << "input";
  close(in[1]);
  // The terminal reports the end (EIO) once the program has ended and
  // closed it.
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) {
      ADD_FAILURE() << "no end of output within 20 s";
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) {
      t.out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  int st = 0;
  waitpid(pid, &st, 0);
  close(master);
  t.status = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
  return t;
}

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(TerminalTest, ConsoleSpeaksUtf8UnderAUtf8LocaleOnly) {
  // The mini-info, in the program's own encoding.
  const std::string info =
      "\033cKEP99: v3.4a:Apr 13 2000:: SO Linux/Windows\n-----------------------------------\n"
      "   ? - niniejsza lista\n   i - mini-info\n   b - baza\n   a - analizator\n   / - koniec pracy\n"
      "KEP99> Pracujesz interakcyjnie --- wykonanie wsadowe wymaga \nponownego wywołania, z parametrem: -b \n\n"
      "W trybie wsadowym dane czytane są ze zbioru dane.kep a wyniki \nzapisywane w zbiorze wyniki.kep .\n\n"
      "Tryb interakcyjny wymaga wywołania bez parametrów.\n\n"
      "Program zakłada istnienie bazy w katalogu BAZA/ ,\nmożna to zmienić ustawiając zmienną KEP.\n"
      "KEP99>  - moment ... \n";
  struct Przypadek {
    std::vector<std::string> env;
    bool utf8;
  } const przypadki[] = {
      {{"LC_ALL=C.UTF-8"}, true},
      {{"LANG=C.UTF-8"}, true},
      {{"LC_ALL=C"}, false},
      {{}, false},
      {{"LC_ALL=C.UTF-8", "KEP_CONSOLE=iso-8859-2"}, false},
      {{"LC_ALL=C", "KEP_CONSOLE=utf-8"}, true},
  };
  Scratch s;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.env.empty() ? std::string("(no locale)") : p.env[0] + (p.env.size() > 1 ? " " + p.env[1] : ""));
    const Terminal t = naterminalu(s.dir(), p.env, "i\n/\n");
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.out, p.utf8 ? doutf8(info) : info);
    EXPECT_EQ(t.out.find(u8(u8"wywołania")) != std::string::npos, p.utf8);
  }
}

}  // namespace
}  // namespace kep::test
