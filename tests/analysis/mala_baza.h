// A small base for the analysis tests, built in memory: records appended
// one by one, each key run linked into the hash chain of its slot as the
// builder links it, with the base's own writer, the dictionary that the
// writer maps for lookups, and an analysis over them that talks to the
// console as the analyser's does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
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
  MalaBaza();  // an empty base in a scratch directory; every slot -1
  ~MalaBaza();
  MalaBaza(const MalaBaza&) = delete;
  MalaBaza& operator=(const MalaBaza&) = delete;

  // Appends the records as one run of key at the end of the file and links
  // the run's head into its chain; returns the head's record number.
  int run(const std::string& key, const std::vector<Wpis>& records);
  // Appends n run heads of the key "#", which no form is looked up under,
  // as n links of the chain of slot.
  void lancuch(int slot, int n);
  // Rewrites the nextkey or more of record n, or a slot of the index.
  void nextkey(int n, int value);
  void more(int n, int value);
  void slot(int s, std::int32_t value) { hash_->sloty[s] = value; }

  // The base as it stands written as baza.kep and baza.hsh of the scratch
  // directory, for a session to open.
  void zapiszpliki() const;

  // The analysis of the tests, over this base: nowyslowo opens the base as
  // the test left it, clears the interpretations and the candidate list for
  // one word, with formy[0] = word, and sets the mode: dialogue (slowonly 0)
  // or collecting, a text file open (infi 1) or not; the working table
  // counts as holding confirmations when the writer says so, dictionary
  // writing off.
  Analiza& analiza() { return analiza_; }
  Analiza& nowyslowo(const char* word, int slowonly_, int infi);

  const Scratch& scratch() const { return scratch_; }
  // The base's writer: its working table is where the dialogue's
  // confirmations go; slowstart1 maps the dictionary into slownik().
  Zapis& zapis() { return *zapis_; }
  const Slownik& slownik() const { return slownik_; }
  // A pair confirmed into the working table, as the dialogue enters it.
  bool potwierdz(const char* haslo, const char* opis) { return zapis_->zglos(zapis_->dodaj(haslo, opis)); }

 private:
  struct Indeks {
    std::int32_t sloty[kSloty];
  };
  Rekord wez(int n) const;
  void wpisz(int n, const Rekord& r);
  void dolacz(int slot, int head);  // links head at the end of slot's chain

  Scratch scratch_;
  std::vector<unsigned char> bajty_;
  std::unique_ptr<Indeks> hash_;
  Baza baza_;
  Slownik slownik_;
  std::unique_ptr<Zapis> zapis_;
  std::unique_ptr<Rozmowa> rozmowa_;
  Analiza analiza_;
};

// (gram, lemma) of each stored interpretation, in order.
std::vector<std::pair<std::string, std::string>> gramlemma(const Analiza& a);

}  // namespace kep::test
