// Advisory locks (flock) of kep99's writers. One process at a time writes a
// base directory: whatever writes the base files or the dictionary (a
// build, a merge, the creation or removal of an empty dictionary) holds the
// lock of the lock file "baza.lck" beside them, which stays there, empty.
// The results files of a working directory are locked the same way, on
// "wyniki.kep" itself, by the command that writes them. Readers that only
// analyse take no lock.
//
// A process that finds a lock held says that it waits (a notice) and tries
// again until czekaniezamka seconds have passed; then it gives up with a
// busy status, and the caller keeps what it would have written (the
// analyser menu keeps its confirmations pending). A terminating signal ends
// the wait at once (interrupted, nothing said). A holder that kept the base
// directory that long is taken to be stopped: once a writer gave up its
// wait, its later takes do not wait again but try once, until one of them
// has the lock ("... nadal zajęty przez inny proces - nie czekam ponownie").
//
// Where no lock file can be made (a base directory that cannot be written
// or does not exist) the writer goes on without one: whatever it writes
// there fails too and is reported where it fails.
#pragma once

#include <string>

#include "common/status.h"

namespace kep {

extern int czekaniezamka;  // seconds a writer waits for a lock held elsewhere: 120

// The base directory's lock, held by the one writer of a session. Takes
// are counted: only the first waits, the last one given up releases it.
class BlokadaBazy {
 public:
  // plik: the lock file's path, prefix + "baza.lck" (plikzamka).
  explicit BlokadaBazy(std::string plik);
  ~BlokadaBazy() { zwolnij(); }
  BlokadaBazy(const BlokadaBazy&) = delete;
  BlokadaBazy& operator=(const BlokadaBazy&) = delete;

  // Takes the lock, waiting as said above (or only trying, after a wait
  // given up); the notice of the wait goes to zgloszenia before the wait.
  Status wez(const Zgloszenia& zgloszenia);
  // Takes the lock only when no other process holds it: true when it is
  // held now (nothing said, nothing waited).
  bool sprobuj();
  // Gives up one take; the last one releases the lock.
  void oddaj();
  // Releases the lock whatever its count.
  void zwolnij();
  bool mam() const { return ile_ > 0; }

 private:
  Status bierz(const Zgloszenia* zgloszenia);

  std::string plik_;
  std::string katalog_;  // as the messages name it: the prefix, "." when empty
  int fd_ = -1;          // the open lock file, -1 when none is open
  int ile_ = 0;          // takes not yet given up
  bool zrezygnowal_ = false;  // the last take waited in vain: the next one does not wait
};

// The lock file of the base directory whose dictionary is slownik: its path
// with the dictionary's own name ("slow98.kep", else the last component)
// replaced by "baza.lck".
std::string plikzamka(const std::string& slownik);

// Locks the open file fd (the results file "nazwa" of the working
// directory) for the caller until it is closed, as BlokadaBazy::wez.
Status zablokujplik(int fd, const char* nazwa, const Zgloszenia& zgloszenia);

}  // namespace kep
