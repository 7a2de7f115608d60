// The file operations through which kep99 writes the files of a base (the
// dictionary, the record file, the hash file, the legend, the base source
// of an import): open, write (at the end or at a position), fsync, rename,
// unlink, and the fsync of a directory. They are the POSIX calls themselves, retried on EINTR
// and, for write, until all bytes are written; they exist as one seam so
// that a test can stop the process at any one of them, or make it fail, and
// then look at what is left on disk, or record them all and replay them as
// a power loss would have left them.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace kep {

// The kinds of operation, as the test hook is told them.
enum class Operacja { otwarcie, zapis, fsync, przemianowanie, usuniecie, fsynckatalogu };

// Test seam: when set, called before every operation with its kind and the
// path it concerns (for zapis and fsync the path the descriptor was opened
// with, as far as it is known; may be empty). Returns 0 to let the operation
// run, or an errno value that the operation then fails with. It may also
// end the process. Null in the program.
extern int (*plikisonda)(Operacja op, const char* sciezka);

// What an observer is told of one operation that ran (the hook let it).
struct Zdarzenie {
  Operacja op;
  const char* sciezka;       // the path; for przemianowanie the old name
  const char* cel;           // przemianowanie: the new name; else null
  int fd;                    // otwarcie: the descriptor returned, or -1; zapis, fsync: the one given
  int flagi;                 // otwarcie: the flags given
  const void* dane;          // zapis: the bytes
  std::size_t n;             // zapis: how many of them reached the file
  long long od;              // zapis: the offset written at (-1: a file with no position)
  bool ok;                   // the operation succeeded
};

// Test seam: when set, called after every operation that the hook let run,
// with what it did, so that a test can record the operations of a run and
// the bytes written. errno is kept across the call. Null in the program.
extern void (*plikiobserwator)(const Zdarzenie& z);

// open(2): a descriptor, or -1 with errno set.
int fo_otworz(const char* sciezka, int flagi, mode_t tryb = 0644);
// Writes all n bytes: 1 when they were written, 0 with errno set.
int fo_zapisz(int fd, const void* dane, std::size_t n, const char* sciezka);
// Writes all n bytes at byte od of the file (pwrite(2)); the file position
// stays. 1 when they were written, 0 with errno set.
int fo_zapiszw(int fd, const void* dane, std::size_t n, long long od, const char* sciezka);
// fsync(2): 1 on success, 0 with errno set.
int fo_fsync(int fd, const char* sciezka);
// rename(2): 1 on success, 0 with errno set.
int fo_przemianuj(const char* z, const char* na);
// unlink(2): 1 on success, 0 with errno set.
int fo_usun(const char* sciezka);
// Makes the names of the directory holding sciezka durable (opens the
// directory, fsyncs it): 1 on success, 0 with errno set.
int fo_fsynckatalogu(const char* sciezka);

}  // namespace kep
