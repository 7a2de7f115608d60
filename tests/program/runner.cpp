#include "tests/program/runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <thread>
#include <tuple>

namespace kep::test {

// Runs kep99 in dir with args, env and the given standard input.
Wynik run(const std::string& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& input, int sig, int sigms, const Gdy& gdy) {
  int inpipe[2], outpipe[2], errpipe[2];
  // Close-on-exec: a program that another thread of the test starts
  // meanwhile must not hold this one's pipes open (its input would never
  // end); dup2 below gives the child its own three without the flag.
  if (pipe2(inpipe, O_CLOEXEC) != 0 || pipe2(outpipe, O_CLOEXEC) != 0 || pipe2(errpipe, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(inpipe[0], 0);
    dup2(outpipe[1], 1);
    dup2(errpipe[1], 2);
    for (int* p : {inpipe, outpipe, errpipe}) {
      close(p[0]);
      close(p[1]);
    }
    if (chdir(dir.c_str()) != 0) _exit(120);
    unsetenv("KEP");
    unsetenv("KEP_CONSOLE");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KEP99_BINARY));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KEP99_BINARY, argv.data());
    _exit(121);
  }
  close(inpipe[0]);
  close(outpipe[1]);
  close(errpipe[1]);
  // The writer runs beside the reader so that a large input cannot block.
  std::thread writer([&] {
    signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(inpipe[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (sig != 0) {
      usleep(static_cast<useconds_t>(sigms) * 1000);
      kill(pid, sig);
    }
    close(inpipe[1]);
  });
  Wynik w;
  char buf[65536];
  const std::time_t start = std::time(nullptr);
  fcntl(outpipe[0], F_SETFL, O_NONBLOCK);
  fcntl(errpipe[0], F_SETFL, O_NONBLOCK);
  bool gdy_zrobione = !gdy;
  for (bool outopen = true, erropen = true; outopen || erropen;) {
    bool read_any = false;
    for (auto [fd, live, text] : {std::tuple{outpipe[0], &outopen, &w.out}, std::tuple{errpipe[0], &erropen, &w.err}}) {
      if (!*live) continue;
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        text->append(buf, static_cast<std::size_t>(n));
        read_any = true;
      } else if (n == 0) {
        *live = false;
      }
    }
    if (!gdy_zrobione) gdy_zrobione = gdy(pid, w.out);
    if (read_any) continue;
    if (!outopen && !erropen) break;
    if (std::time(nullptr) - start > 120) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "kep99 did not end within 120 s";
      break;
    }
    usleep(2000);
  }
  writer.join();
  close(outpipe[0]);
  close(errpipe[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  w.status = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
  return w;
}

}  // namespace kep::test
