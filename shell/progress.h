// The progress of a long run over a text (-b, -t) on the console's status
// line (common/console.h): shown when standard error is a terminal and the
// text is not one, from half a second after the start, at most four times
// a second, and taken away at the end. It tells the share of the text read
// when the text is a regular file (its size known), the words done and the
// words a second:
//
//   "45% tekstu, 1234567 form, 34567 form/s"   (a regular file)
//   "1234567 form, 34567 form/s"               (a pipe, a device)
//
// The clock is looked at once in kCo words at most, so the word loop pays
// for a count and a comparison.
#pragma once

#include <limits>

namespace kep {

class Postep {
 public:
  static constexpr long kCo = 256;

  // For the text read through descriptor fd; wlaczony false: never shown.
  Postep(int fd, bool wlaczony);
  ~Postep();
  Postep(const Postep&) = delete;
  Postep& operator=(const Postep&) = delete;

  // n more words done.
  void slowa(long n) {
    ile_ += n;
    if (ile_ >= nastepny_) sprawdz();
  }
  // Takes the line away; nothing is shown after it.
  void koniec();

 private:
  void sprawdz();

  int fd_;
  long long rozmiar_ = 0;  // the text's bytes; 0: not known
  long ile_ = 0;
  long nastepny_ = std::numeric_limits<long>::max();  // the count at which the clock is looked at next
  long long start_ = 0, ostatni_ = 0;  // the clock's milliseconds at the start and at the last showing
  bool pokazany_ = false;
};

}  // namespace kep
