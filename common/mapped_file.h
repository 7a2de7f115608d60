// The whole records of a file held in memory for reading: mapped read-only
// from an open file, or bytes handed over (tests, fuzzing). A part record
// at the end of the file is left out, as every reader of kep99's record
// files leaves it out.
//
// A mapped file that someone cuts or rewrites in place while it is mapped
// (a copy over it, an older program's build) would kill the reader with
// SIGBUS at the first page beyond the file's new end. The mappings are
// therefore guarded: a handler of SIGBUS, installed with the first mapping,
// puts a page of zero bytes in place of the page that faulted inside a
// mapping of this kind, counts it (uciete), and lets the read go on; a
// fault anywhere else goes to the handler that was there before, or kills
// the process as it would have. A reader that meets zeros finds nothing
// there; the front end tells the user that the results may lack readings.
#pragma once

#include <cstddef>
#include <vector>

namespace kep {

// The pages of guarded mappings that were cut under their reader so far.
long uciete();

class Mapa {
 public:
  Mapa() = default;
  ~Mapa() { zamknij(); }
  Mapa(const Mapa&) = delete;
  Mapa& operator=(const Mapa&) = delete;

  // Maps the whole records of rekord bytes, at most limit of them, of the
  // regular file open on fd. False when it is no regular file or cannot be
  // mapped; then it holds nothing.
  bool mapuj(int fd, std::size_t rekord, std::size_t limit);
  // Holds bytes, cut to whole records of rekord bytes.
  void wez(std::vector<unsigned char> bajty, std::size_t rekord);
  void zamknij();

  // Tells the system that the bytes of records [od, od + ile) are not
  // needed soon: mapped pages leave the process's memory and are read
  // again from the file when next touched. Held bytes stay.
  void odlozone(std::size_t od, std::size_t ile, std::size_t rekord) const;

  const unsigned char* dane() const { return dane_; }
  std::size_t rekordy() const { return rekordy_; }

 private:
  const unsigned char* dane_ = nullptr;
  std::size_t rekordy_ = 0;
  void* mapa_ = nullptr;
  std::size_t dlugosc_ = 0;
  std::vector<unsigned char> wlasne_;
};

}  // namespace kep
