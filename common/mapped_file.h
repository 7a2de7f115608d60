// The whole records of a file held in memory for reading: mapped read-only
// from an open file, or bytes handed over (tests, fuzzing). A part record
// at the end of the file is left out, as every reader of kep99's record
// files leaves it out.
#pragma once

#include <cstddef>
#include <vector>

namespace kep {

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
