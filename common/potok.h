// Work cut into jobs, done by a fixed number of threads and handed back in
// the order in which it was given, so that what is written from the jobs
// does not depend on how many threads did them.
//
// The giver (one thread) gives jobs with daj and takes them back, done,
// with wez, oldest first. Each job is done by one call of the work function
// on one thread, numbered 0 to watki - 1, so the work function can keep
// per-thread state of its own by that number. With one thread there is no
// other thread: daj does the job at once, on the giver's thread.
//
// The threads block the terminating signals and the alarm, so that those
// reach the giver's thread, which acts on them.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kep {

template <class Zadanie>
class Potok {
 public:
  using Praca = std::function<void(int watek, Zadanie&)>;

  Potok(int watki, Praca praca) : praca_(std::move(praca)) {
    if (watki <= 1) return;
    sigset_t blokowane, dawne;
    sigemptyset(&blokowane);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGALRM}) sigaddset(&blokowane, s);
    pthread_sigmask(SIG_BLOCK, &blokowane, &dawne);
    for (int i = 0; i < watki; ++i) watki_.emplace_back([this, i] { pracuj(i); });
    pthread_sigmask(SIG_SETMASK, &dawne, nullptr);
  }

  ~Potok() {
    {
      std::lock_guard<std::mutex> l(mutex_);
      stop_ = true;
    }
    praca_cv_.notify_all();
    for (std::thread& t : watki_) t.join();
  }

  Potok(const Potok&) = delete;
  Potok& operator=(const Potok&) = delete;

  // Gives the next job.
  void daj(Zadanie z) {
    if (watki_.empty()) {
      praca_(0, z);
      kolejka_.push_back(Miejsce{std::move(z), true});
      return;
    }
    {
      std::lock_guard<std::mutex> l(mutex_);
      kolejka_.push_back(Miejsce{std::move(z), false});
    }
    praca_cv_.notify_one();
  }

  // Jobs given and not yet taken back.
  std::size_t ile() {
    std::lock_guard<std::mutex> l(mutex_);
    return kolejka_.size();
  }

  // True when the oldest job not yet taken back is done.
  bool gotowe() {
    std::lock_guard<std::mutex> l(mutex_);
    return !kolejka_.empty() && kolejka_.front().zrobione;
  }

  // Takes back the oldest job, waiting until it is done; false when every
  // job given has been taken back.
  bool wez(Zadanie& z) {
    std::unique_lock<std::mutex> l(mutex_);
    if (kolejka_.empty()) return false;
    gotowe_cv_.wait(l, [this] { return kolejka_.front().zrobione; });
    z = std::move(kolejka_.front().z);
    kolejka_.pop_front();
    ++zabrane_;
    return true;
  }

 private:
  struct Miejsce {
    Zadanie z;
    bool zrobione;
  };

  void pracuj(int watek) {
    for (;;) {
      Miejsce* m;
      {
        std::unique_lock<std::mutex> l(mutex_);
        praca_cv_.wait(l, [this] { return stop_ || nastepne_ < zabrane_ + kolejka_.size(); });
        if (stop_) return;
        // A deque keeps its elements in place when others are added or
        // taken from the front, and this one is not taken before it is done.
        m = &kolejka_[nastepne_ - zabrane_];
        ++nastepne_;
      }
      praca_(watek, m->z);
      {
        std::lock_guard<std::mutex> l(mutex_);
        m->zrobione = true;
      }
      gotowe_cv_.notify_one();
    }
  }

  Praca praca_;
  std::vector<std::thread> watki_;
  std::mutex mutex_;
  std::condition_variable praca_cv_, gotowe_cv_;
  std::deque<Miejsce> kolejka_;
  std::size_t zabrane_ = 0;   // jobs taken back, ever
  std::size_t nastepne_ = 0;  // the next job to start, counted from the first ever given
  bool stop_ = false;
};

}  // namespace kep
