#include "tests/analysis/mala_baza.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "analysis/special_endings.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
#include "dictionary/working_table.h"

namespace kep::test {

namespace {

// A text and its zero byte at the field's offset, as the builder writes it.
void pole(char* at, const std::string& s, std::size_t cap) {
  std::size_t n = s.size() < cap ? s.size() : cap;
  std::memcpy(at, s.data(), n);
  at[n] = '\0';
}

}  // namespace

void zaladuj(const std::string& key, const Wpis& w) {
  rekordini();
  rekord.typ = w.typ;
  rekord.special = w.special;
  pole(rekord.key(), key, kPoleKey);
  pole(rekord.desc(), w.desc, kPoleDesc);
  pole(rekord.lemma(), w.lemma, kPoleLemma);
  if (w.typ == 2) pole(rekord.sub(), w.sub, kPoleSub - 2);
}

MalaBaza::MalaBaza() {
  Bazafile = std::fopen(gdziebaza, "w+");
  if (Bazafile == nullptr) ADD_FAILURE() << "cannot create " << gdziebaza;
  Bazafil = 1;
  for (auto& s : hashtable) s = -1;
  slowcurrentsize = 0;
  modified = 0;
  cleanslow();
}

MalaBaza::~MalaBaza() {
  if (Bazafile != nullptr) std::fclose(Bazafile);
  Bazafile = nullptr;
  Bazafil = 0;
  otwartyslownik().zamknij();
  if (slowfil == 1 && slowfile != nullptr) std::fclose(slowfile);
  slowfile = nullptr;
  slowfil = 0;
  slowcurrentsize = 0;
  modified = 0;
  cleanslow();
}

int MalaBaza::run(const std::string& key, const std::vector<Wpis>& records) {
  const int head = next_;
  for (std::size_t i = 0; i < records.size(); ++i) {
    zaladuj(key, records[i]);
    rekord.first = i == 0;
    rekord.more = i + 1 < records.size();
    wpiszrekord(next_++);
  }
  char k[23];
  strcopy(key.c_str(), k);
  dolacz(hash(k), head);
  return head;
}

void MalaBaza::lancuch(int slot, int n) {
  const int head = next_;
  for (int i = 0; i < n; ++i) {
    zaladuj("#", {"x", ""});
    rekord.first = 1;
    rekord.nextkey = i + 1 < n ? next_ + 1 : 0;
    wpiszrekord(next_++);
  }
  if (n > 0) dolacz(slot, head);
}

void MalaBaza::dolacz(int s, int head) {
  int& slot = hashtable[s];
  if (slot == -1) {
    slot = head;
  } else {
    int n = slot;
    for (;;) {
      rekordini();
      wezrekord(n);
      if (rekord.nextkey == 0) break;
      n = rekord.nextkey;
    }
    rekord.nextkey = head;
    wpiszrekord(n);
  }
}

void MalaBaza::nextkey(int n, int value) {
  rekordini();
  wezrekord(n);
  rekord.nextkey = value;
  wpiszrekord(n);
}

void MalaBaza::more(int n, int value) {
  rekordini();
  wezrekord(n);
  rekord.more = value;
  wpiszrekord(n);
}

Analiza& A() {
  static Baza baza;
  static Analiza a(baza, otwartyslownik());
  return a;
}

void nowyslowo(const char* word, int slowonly_, int infi) {
  Analiza& a = A();
  std::vector<unsigned char> bajty;
  if (Bazafile != nullptr) {
    std::fflush(Bazafile);
    std::rewind(Bazafile);
    int c;
    while ((c = std::fgetc(Bazafile)) != EOF) bajty.push_back(static_cast<unsigned char>(c));
  }
  const_cast<Baza*>(a.baza)->otworz(std::move(bajty), hashtable);
  for (Interpretacja& e : a.wynik) e = Interpretacja{};
  a.ilewyn = 0;
  strcopy(word, a.formy[0].form);
  a.formy[0].split[0] = '\0';
  a.jestform = 1;
  a.ktora = 0;
  a.poziom = -1;
  a.slowonly = slowonly_;
  a.infi = infi;
  a.bezslow = bezslow;
  a.nowe = modified;
}

std::vector<std::pair<std::string, std::string>> gramlemma() {
  std::vector<std::pair<std::string, std::string>> v;
  for (int i = 0; i < A().ilewyn; ++i) v.emplace_back(A().wynik[i].gram, A().wynik[i].lemma);
  return v;
}

}  // namespace kep::test
