// A small base for the analysis tests: records written one by one into the
// record file of a scratch directory, each key run linked into the hash
// chain of its slot as the builder links it, and a clean search state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "tests/support/scratch.h"

namespace kep::test {

// One record of a run.
struct Wpis {
  std::string desc;
  std::string lemma;
  int typ = 1;           // 1 final, 2 derivation
  std::string sub = "";  // derivations: the description required of the rest
  int special = 0;
};

// One record of key, in memory, as the builder fills it.
Rekord zaladuj(const std::string& key, const Wpis& w);

class MalaBaza {
 public:
  MalaBaza();  // an empty base, open; hashtable all -1
  ~MalaBaza();
  MalaBaza(const MalaBaza&) = delete;
  MalaBaza& operator=(const MalaBaza&) = delete;

  // Appends the records as one run of key at the end of the file and links
  // the run's head into its chain; returns the head's record number.
  int run(const std::string& key, const std::vector<Wpis>& records);
  // Appends n run heads of the key "#", which no form is looked up under,
  // as n links of the chain of slot.
  void lancuch(int slot, int n);
  // Rewrites the nextkey or more of record n.
  void nextkey(int n, int value);
  void more(int n, int value);

  const Scratch& scratch() const { return scratch_; }
  // The session's writer over the scratch directory: its working table is
  // where the dialogue's confirmations go.
  Zapis& zapis() { return *zapis_; }

 private:
  void dolacz(int slot, int head);  // links head at the end of slot's chain

  Scratch scratch_;
  std::unique_ptr<Zapis> zapis_;
  int next_ = 0;
};

// The analysis of the tests, over the record file and hash index of the
// open MalaBaza and the dictionary opened for lookups.
Analiza& A();

// Opens the base as it stands for the analysis (the record file and the
// hash index as the test left them), clears the interpretations and the
// candidate list for one word, with formy[0] = word, and sets the mode:
// dialogue (slowonly 0) or collecting, a text file open (infi 1) or not;
// the working table counts as holding confirmations when the writer says so,
// dictionary writing as bezslow says.
void nowyslowo(const char* word, int slowonly_, int infi);

// (gram, lemma) of each stored interpretation, in order.
std::vector<std::pair<std::string, std::string>> gramlemma();

}  // namespace kep::test
