// The generations of a base directory. A build (the base menu's "d") and an
// import replace several files of a base at once: the record file, its
// hash index and the index of its keys (common/index_file.h) and, for an
// import, the base source, the dictionary with its index and the legend
// too. A reader must never pair files of two generations, and a
// build or import that fails or is killed must leave the old base whole.
// So the writer, holding the base lock, writes every new file under its
// temporary name (its own name followed by ".nowy") and puts the files in
// place in this order:
//
//   1. each new file written and fsynced under its temporary name;
//   2. the manifest of the new generation written to "baza.gen.nowy" and
//      fsynced, the directory fsynced (the new files' names durable), the
//      manifest renamed to "baza.gen", the directory fsynced: the commit;
//   3. each temporary file renamed to its own name, the directory fsynced.
//
// Until the commit the old base is whole under its names and nothing of
// the new one is seen; from the commit on, the manifest names the new
// files by their inode numbers, under whichever of their two names they
// stand. A reader (otworzpokolenie) takes, for each file the manifest
// names, the one that is the manifest's, under its own name or under its
// temporary name; it opens what it chose, looks at the manifest again, and
// starts again when a commit came in between. A writer that starts
// (uporzadkuj, under the lock) finishes the renames of a commit killed in
// step 3 and removes the temporary files of one killed before its commit.
// A file the manifest does not name, or names otherwise than it stands
// (replaced since, by a merge of the dictionary or by hand), is read under
// its own name, as every file of a base that no build of this program made.
//
// Manifest "baza.gen" (all integers little-endian):
//
//   OFFSET    SIZE  FIELD
//        0       8  magic "KEP99GEN"
//        8       4  version: 1
//       12       4  n: the number of files, 1 to 8
//       16       8  the generation's number: 1 for the first, one more for each
//       24    32*n  per file: its name (16 bytes: the name, then NUL bytes;
//                   at least one), its size in bytes (8), its inode number (8)
//   24+32*n      4  CRC-32 (the polynomial of zlib) of the bytes before it
//
// A manifest that is not exactly this (its size, magic, version, n, a name
// without its NUL or with a '/', the checksum) is taken as none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/status.h"

namespace kep {

constexpr const char* kManifest = "baza.gen";
constexpr int kPlikowPokolenia = 8;
constexpr int kNazwaPokolenia = 16;

struct PlikPokolenia {
  std::string nazwa;  // the file's name in the base directory
  std::uint64_t rozmiar = 0;
  std::uint64_t inode = 0;
};

struct Pokolenie {
  std::uint64_t numer = 0;
  std::vector<PlikPokolenia> pliki;

  const PlikPokolenia* plik(std::string_view nazwa) const;
};

// The manifest's bytes, and back: false (p then empty) for bytes that are
// no whole manifest.
std::vector<unsigned char> kodujpokolenie(const Pokolenie& p);
bool dekodujpokolenie(const unsigned char* bajty, std::size_t n, Pokolenie& p);
// The manifest of the base directory prefix (empty when there is none or it
// is no whole manifest); its inode number into inode (0 when none).
Pokolenie czytajpokolenie(const std::string& prefix, std::uint64_t* inode = nullptr);

// Opens the files nazwy of the base directory prefix, all of one
// generation: fds[i] the descriptor of nazwy[i], or -1 with bledy[i] its
// errno; (*zmanifestu)[i] is 1 when the file opened is the one the
// manifest names. While a commit is being put in place it waits (at most
// about two seconds) rather than pair two generations.
void otworzpokolenie(const std::string& prefix, const std::vector<std::string>& nazwy, std::vector<int>& fds,
                     std::vector<int>& bledy, std::vector<char>* zmanifestu = nullptr);

// One writer's new generation of the base directory prefix, written while
// the writer holds the base lock. The files made and not committed are
// removed with the object.
class Podmiana {
 public:
  explicit Podmiana(std::string prefix) : prefix_(std::move(prefix)) {}
  ~Podmiana() { porzuc(); }
  Podmiana(const Podmiana&) = delete;
  Podmiana& operator=(const Podmiana&) = delete;

  // Creates (emptied) the new file that takes the name nazwa at the commit:
  // its descriptor, which the object keeps, or -1 with errno set.
  int utworz(const std::string& nazwa);
  // The path of the new file of nazwa, and of the file itself.
  std::string tymczasowa(const std::string& nazwa) const { return prefix_ + nazwa + kNowy; }
  std::string sciezka(const std::string& nazwa) const { return prefix_ + nazwa; }
  // The commit, steps 1 to 3. A failure before the commit point removes
  // every new file and says "\nBłąd zapisu zbioru NAZWA - baza bez zmian\n"
  // of the file that failed; one after it (a rename that fails) leaves the
  // new files where readers and the next writer find them, and says so.
  Status zatwierdz();
  // Closes and removes every new file not committed.
  void porzuc();
  bool pusta() const { return pliki_.empty(); }

 private:
  struct Nowy {
    std::string nazwa;
    int fd;
  };
  std::string prefix_;
  std::vector<Nowy> pliki_;
};

// Under the base lock, before a writer changes the base directory prefix:
// the renames of a commit that was killed on the way are finished, and the
// new files of a build or import killed before its commit are removed. What
// it did goes to zgloszenia.
void uporzadkuj(const std::string& prefix, const Zgloszenia& zgloszenia);

// Whether a writer left new files in the base directory prefix (a build or
// import killed on the way, or one running now).
bool pozostalosci(const std::string& prefix);

// The message of a base file that a build or import could not write whole:
// io_error, "\nBłąd zapisu zbioru NAZWA - baza bez zmian\n", with errno blad.
Status bezzmian(const std::string& nazwa, int blad);

}  // namespace kep
