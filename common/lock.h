// Advisory locks (flock) of kep99's writers. One process at a time writes a
// base directory: whatever writes the base files or the dictionary (a
// build, a merge, the creation or removal of an empty dictionary) holds the
// lock of the lock file "baza.lck" beside them, which stays there, empty.
// The results files of a working directory are locked the same way, on
// "wyniki.kep" itself, by the command that writes them. Readers that only
// analyse take no lock.
//
// A process that finds a lock held says that it waits and tries again until
// czekaniezamka seconds have passed; then it gives up with a message, and
// the caller keeps what it would have written (the analyser menu keeps its
// confirmations pending). A terminating signal ends the wait at once.
//
// Where no lock file can be made (a base directory that cannot be written
// or does not exist) the writer goes on without one: whatever it writes
// there fails too and is reported where it fails.
#pragma once

namespace kep {

extern int czekaniezamka;  // seconds a writer waits for a lock held elsewhere: 120

// Takes the lock of the base directory (nested takes are counted, only the
// first waits). 1 when it is held, 0 after a message when another process
// held it all the time allowed, -1 when a terminating signal came while
// waiting (nothing said). The lock file is prefix + "baza.lck", where the
// prefix is the one the dictionary's path was made with.
int zablokujbaze();
// Takes the base lock only when no other process holds it: 1 when it is
// held now, 0 when another process holds it (nothing said, nothing waited).
int sprobujbaze();
// Gives up one take; the last one releases the lock.
void odblokujbaze();
// Releases the base lock whatever its count (for a test that starts afresh).
void zwolnijbaze();
// 1 while this process holds the base lock.
int mambaze();

// Locks the open file fd (the results file "nazwa" of the working
// directory) for the caller until it is closed: 1, 0 or -1 as
// zablokujbaze.
int zablokujplik(int fd, const char* nazwa);

}  // namespace kep
