#include "common/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kep {

namespace {

// The guarded mappings: a start and a length each, 0 when the slot is
// free. The handler reads them without a lock; a slot is filled length
// first and emptied start first.
constexpr int kZakresy = 64;
struct Zakres {
  std::atomic<std::uintptr_t> od{0};
  std::atomic<std::size_t> dl{0};
};
Zakres zakresy[kZakresy];
std::atomic<long> ucietych{0};
std::uintptr_t strona = 4096;
struct sigaction poprzedni;
std::once_flag zainstalowany;

void nabus(int sig, siginfo_t* info, void* kontekst) {
  const auto a = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Zakres& z : zakresy) {
    const std::uintptr_t od = z.od.load(std::memory_order_acquire);
    if (od == 0 || a < od || a - od >= z.dl.load(std::memory_order_acquire)) continue;
    void* p = reinterpret_cast<void*>(a & ~(strona - 1));
    if (mmap(p, strona, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      ucietych.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  // Not a page of ours: what would have happened without this handler.
  if ((poprzedni.sa_flags & SA_SIGINFO) != 0 && poprzedni.sa_sigaction != nullptr) {
    poprzedni.sa_sigaction(sig, info, kontekst);
    return;
  }
  if (poprzedni.sa_handler != SIG_DFL && poprzedni.sa_handler != SIG_IGN) {
    poprzedni.sa_handler(sig);
    return;
  }
  struct sigaction domyslny {};
  domyslny.sa_handler = SIG_DFL;
  sigemptyset(&domyslny.sa_mask);
  sigaction(sig, &domyslny, nullptr);
  raise(sig);  // delivered when the handler returns: the process ends as it would have
}

void instaluj() {
  const long s = sysconf(_SC_PAGESIZE);
  if (s > 0) strona = static_cast<std::uintptr_t>(s);
  struct sigaction a {};
  a.sa_sigaction = nabus;
  a.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&a.sa_mask);
  sigaction(SIGBUS, &a, &poprzedni);
}

std::mutex zakresymutex;  // the writers of the slots; the handler takes no lock

void strzez(const void* m, std::size_t n) {
  std::call_once(zainstalowany, instaluj);
  std::lock_guard<std::mutex> l(zakresymutex);
  for (Zakres& z : zakresy) {
    if (z.od.load(std::memory_order_relaxed) != 0) continue;
    z.dl.store(n, std::memory_order_release);
    z.od.store(reinterpret_cast<std::uintptr_t>(m), std::memory_order_release);
    return;
  }
  // No slot left: the mapping goes unguarded.
}

void odstrzez(const void* m) {
  std::lock_guard<std::mutex> l(zakresymutex);
  for (Zakres& z : zakresy) {
    if (z.od.load(std::memory_order_relaxed) != reinterpret_cast<std::uintptr_t>(m)) continue;
    z.od.store(0, std::memory_order_release);
    z.dl.store(0, std::memory_order_release);
    return;
  }
}

}  // namespace

long uciete() { return ucietych.load(std::memory_order_relaxed); }

bool Mapa::mapuj(int fd, std::size_t rekord, std::size_t limit) {
  zamknij();
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
  std::size_t n = static_cast<std::size_t>(st.st_size) / rekord;
  if (n > limit) n = limit;
  if (n == 0) return true;
  void* m = mmap(nullptr, n * rekord, PROT_READ, MAP_PRIVATE, fd, 0);
  if (m == MAP_FAILED) return false;
  strzez(m, n * rekord);
  mapa_ = m;
  dlugosc_ = n * rekord;
  dane_ = static_cast<const unsigned char*>(m);
  rekordy_ = n;
  return true;
}

void Mapa::wez(std::vector<unsigned char> bajty, std::size_t rekord) {
  zamknij();
  wlasne_ = std::move(bajty);
  dane_ = wlasne_.data();
  rekordy_ = wlasne_.size() / rekord;
}

void Mapa::odlozone(std::size_t od, std::size_t ile, std::size_t rekord) const {
  if (mapa_ == nullptr || ile == 0) return;
  const std::size_t strona = 4096;
  std::size_t a = od * rekord, b = (od + ile) * rekord;
  a = (a + strona - 1) / strona * strona;  // whole pages inside the range only
  b = b / strona * strona;
  if (b > a) madvise(static_cast<unsigned char*>(mapa_) + a, b - a, MADV_DONTNEED);
}

void Mapa::zamknij() {
  if (mapa_ != nullptr) {
    odstrzez(mapa_);
    munmap(mapa_, dlugosc_);
  }
  mapa_ = nullptr;
  dlugosc_ = 0;
  wlasne_.clear();
  wlasne_.shrink_to_fit();
  dane_ = nullptr;
  rekordy_ = 0;
}

}  // namespace kep
