#include "tests/analysis/mala_baza.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "analysis/special_endings.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "common/console.h"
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

// Record n of the open record file, or a prepared one past its end.
Rekord wez(int n) {
  Rekord r{};
  rekordini(r);
  unsigned char b[kRekord];
  if (Bazafile != nullptr &&
      pread(fileno(Bazafile), b, kRekord, static_cast<off_t>(n) * kRekord) == static_cast<ssize_t>(kRekord))
    dekodujrekord(b, r);
  return r;
}

// Writes r as record n of the open record file.
void wpisz(int n, const Rekord& r) {
  unsigned char b[kRekord];
  kodujrekord(r, b);
  if (Bazafile == nullptr ||
      pwrite(fileno(Bazafile), b, kRekord, static_cast<off_t>(n) * kRekord) != static_cast<ssize_t>(kRekord))
    ADD_FAILURE() << "cannot write record " << n;
}

}  // namespace

Rekord zaladuj(const std::string& key, const Wpis& w) {
  Rekord r{};
  rekordini(r);
  r.typ = w.typ;
  r.special = w.special;
  pole(r.key(), key, kPoleKey);
  pole(r.desc(), w.desc, kPoleDesc);
  pole(r.lemma(), w.lemma, kPoleLemma);
  if (w.typ == 2) pole(r.sub(), w.sub, kPoleSub - 2);
  return r;
}

MalaBaza::MalaBaza() {
  Bazafile = std::fopen(gdziebaza, "w+");
  if (Bazafile == nullptr) ADD_FAILURE() << "cannot create " << gdziebaza;
  Bazafil = 1;
  for (auto& s : hashtable) s = -1;
  zapis_ = std::make_unique<Zapis>(gdzieslow, gdzieslowbak, [](const std::string& t) { pisz("%s", t.c_str()); });
}

MalaBaza::~MalaBaza() {
  if (Bazafile != nullptr) std::fclose(Bazafile);
  Bazafile = nullptr;
  Bazafil = 0;
  otwartyslownik().zamknij();
}

int MalaBaza::run(const std::string& key, const std::vector<Wpis>& records) {
  const int head = next_;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Rekord r = zaladuj(key, records[i]);
    r.first = i == 0;
    r.more = i + 1 < records.size();
    wpisz(next_++, r);
  }
  char k[23];
  strcopy(key.c_str(), k);
  dolacz(hash(k), head);
  return head;
}

void MalaBaza::lancuch(int slot, int n) {
  const int head = next_;
  for (int i = 0; i < n; ++i) {
    Rekord r = zaladuj("#", {"x", ""});
    r.first = 1;
    r.nextkey = i + 1 < n ? next_ + 1 : 0;
    wpisz(next_++, r);
  }
  if (n > 0) dolacz(slot, head);
}

void MalaBaza::dolacz(int s, int head) {
  int& slot = hashtable[s];
  if (slot == -1) {
    slot = head;
  } else {
    int n = slot;
    Rekord r = wez(n);
    while (r.nextkey != 0) {
      n = r.nextkey;
      r = wez(n);
    }
    r.nextkey = head;
    wpisz(n, r);
  }
}

void MalaBaza::nextkey(int n, int value) {
  Rekord r = wez(n);
  r.nextkey = value;
  wpisz(n, r);
}

void MalaBaza::more(int n, int value) {
  Rekord r = wez(n);
  r.more = value;
  wpisz(n, r);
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
  a.nowe = Zapis::biezacy() != nullptr && Zapis::biezacy()->zmieniony() ? 1 : 0;
}

std::vector<std::pair<std::string, std::string>> gramlemma() {
  std::vector<std::pair<std::string, std::string>> v;
  for (int i = 0; i < A().ilewyn; ++i) v.emplace_back(A().wynik[i].gram, A().wynik[i].lemma);
  return v;
}

}  // namespace kep::test
