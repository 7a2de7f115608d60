// Power loss, simulated. A recording (Nagranie) of the file operations that
// a run makes in one directory, through the observer of the file-operations
// seam (common/fileops.h), with the bytes written; and the states the
// directory may be found in when the power is cut after any number of them
// (stany), as a journaling file system that writes data before the
// metadata that names it (ext4, data=ordered) may leave it:
//
//  - a file's bytes written since its last fsync may be lost, all or some:
//    a prefix of those writes survives, the last one perhaps cut short
//    (what the file held at its fsync always survives);
//  - the directory's operations since its last fsync (a file created, a
//    rename, an unlink) may be lost, but only from the end: a prefix of
//    them survives, in order, as the journal commits them in order. With
//    Model::zjednym also each one alone may be lost while the later ones
//    survive, as a file system that does not order them might;
//  - an fsync of a file makes its bytes durable, not its name; an fsync of
//    the directory makes every earlier operation on its names durable.
//
// The bytes of a file follow its inode, whatever names it has. The states
// of one cut are bounded: for the directory every prefix (and with
// zjednym every one-lost variant); for the data, every file's unsynced
// bytes all lost, all kept, or half of its writes kept with the last of
// them cut in half, and each of the files alone lost or halved while the
// others are kept. Equal states are given once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/fileops.h"

namespace kep::test {

// One file of a directory: its inode number (as the recording saw it) and
// its bytes.
struct Plik {
  std::uint64_t ino = 0;
  std::string tresc;
};
using Katalog = std::map<std::string, Plik>;  // by name

// The regular files of dir as they stand, with their inode numbers.
Katalog zdejmij(const std::string& dir);

// One recorded operation on the directory.
struct Krok {
  Operacja op;
  std::string nazwa;      // the name it concerns (przemianowanie: the old one)
  std::string cel;        // przemianowanie: the new name
  std::uint64_t ino = 0;  // otwarcie, zapis, fsync: the inode of the file
  int flagi = 0;          // otwarcie
  long long od = 0;       // zapis: the offset
  std::string dane;       // zapis: the bytes
  std::string opis() const;  // "rename slow98.tmp -> slow98.kep", for tables
};

// Records, while it lives, every successful operation of the seam on the
// directory dir (and every write and fsync of a file of it); what dir held
// when it was made is taken as durable. It keeps every file it saw open, so
// that no inode number is given to another file during the run.
class Nagranie {
 public:
  explicit Nagranie(const std::string& dir);
  ~Nagranie();
  Nagranie(const Nagranie&) = delete;
  Nagranie& operator=(const Nagranie&) = delete;

  // Stops recording (also done by the destructor).
  void zakoncz();
  const Katalog& poczatek() const { return poczatek_; }
  const std::vector<Krok>& kroki() const { return kroki_; }

 private:
  static void obserwuj(const Zdarzenie& z);
  void trzymaj(int fd);
  bool wkatalogu(const char* sciezka, std::string* nazwa) const;

  std::string dir_;
  Katalog poczatek_;
  std::vector<Krok> kroki_;
  std::vector<std::uint64_t> znane_;  // inodes of the directory's files
  std::vector<int> trzymane_;
};

enum class Model {
  kolejno,  // the directory's operations survive as a prefix
  zjednym,  // also with any one of them lost
};

// One state the directory may be left in.
struct Stan {
  Katalog pliki;
  std::string opis;   // how it came about: "dir 2/3, slow98.tmp cut"
  std::string klucz;  // equal for equal states (names, inodes, bytes)
};

// What the directory holds after the first n operations, nothing lost.
Katalog bezstrat(const Katalog& poczatek, const std::vector<Krok>& kroki, std::size_t n);

// The states after the power is cut once the first n operations ran.
std::vector<Stan> stany(const Katalog& poczatek, const std::vector<Krok>& kroki, std::size_t n, Model m);

// Lays the state out in dir, which is emptied of regular files first: one
// new file per inode, a further name of it a hard link. Returns the inode
// each recorded inode number has now.
std::map<std::uint64_t, std::uint64_t> poloz(const Katalog& pliki, const std::string& dir);

}  // namespace kep::test
