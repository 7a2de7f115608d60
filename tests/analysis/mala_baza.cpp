/*
 * Keeps a record file and its slot index in memory and runs single words of the analysis tests
 * against them. Records stay encoded in bajty_; an edit decodes one, changes a field and encodes
 * it back, while a slot holds the number of its chain's first head. Runs go in first, then any
 * damage a test wants, and nowyslowo then hands both parts to baza_ and resets the analysis.
 * Confirmations given in the dialogue reach the working table through Konsola.
 */
#include "tests/analysis/mala_baza.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "common/console.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/working_table.h"

namespace kep::test {

namespace {

// A text and its zero byte at the field's offset, as the builder writes it.
void pole(char* at, const std::string& s, std::size_t cap) {
  std::size_t n = s.size() < cap ? s.size() : cap;
  std::memcpy(at, s.data(), n);
  // A text of cap characters or more is cut to cap, and its zero then goes to at[cap], one byte
  // beyond them.
  at[n] = '\0';
}

// The analyser's dialogue on the console, its confirmations entered into
// the given writer's working table.
class Konsola : public Rozmowa {
 public:
  explicit Konsola(Zapis& z) : zapis_(z) {}
  void pokaz(const char* haslo, const Rekord& r) override {
    pisz("\n%20s  %10s  %-10s  %10s  ", haslo, r.key(), r.desc(), r.lemma());
  }
  // Pieces of the answer line until one begins with a newline or "y"; the
  // end of input is a newline.
  char odpowiedz() override {
    char kawalek[10];
    // Pieces hold 9 characters: in "123456789y" the "y" opens the second piece and accepts, while
    // "12345678y" is a single piece beginning with "1", so the newline after it declines.
    while (czytaj(kawalek, sizeof kawalek))
      if (kawalek[0] == '\n' || kawalek[0] == 'y') return kawalek[0];
    return '\n';
  }
  void przyjeta(bool zapis) override { pisz("%s", zapis ? "OK\n" : "Pisanie zabronione !\n"); }
  bool dodaj(const char* haslo, const char* opis) override { return zapis_.zglos(zapis_.dodaj(haslo, opis)); }
  void minus() override { pisz("-"); }

 private:
  Zapis& zapis_;
};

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

MalaBaza::MalaBaza()
    : hash_(std::make_unique<Indeks>()),
      zapis_(std::make_unique<Zapis>(gdzieslow, gdzieslowbak, [](const std::string& t) { pisz("%s", t.c_str()); })),
      rozmowa_(std::make_unique<Konsola>(*zapis_)),
      analiza_(baza_, slownik_) {
  // -1 marks an empty slot, since 0 is the number of the first record.
  for (auto& s : hash_->sloty) s = -1;
  zapis_->wyszukiwanie(&slownik_);
}

// The body runs before the members are destroyed, so the writer gives up its pointer while
// slownik_ still exists.
MalaBaza::~MalaBaza() { zapis_->wyszukiwanie(nullptr); }

// Record n, or a prepared one past the end.
Rekord MalaBaza::wez(int n) const {
  Rekord r{};
  rekordini(r);
  const std::size_t at = static_cast<std::size_t>(n) * kRekord;
  if (n >= 0 && at + kRekord <= bajty_.size()) dekodujrekord(bajty_.data() + at, r);
  return r;
}

// Writes r as record n, the file growing to hold it.
void MalaBaza::wpisz(int n, const Rekord& r) {
  const std::size_t at = static_cast<std::size_t>(n) * kRekord;
  if (bajty_.size() < at + kRekord) bajty_.resize(at + kRekord);
  kodujrekord(r, bajty_.data() + at);
}

int MalaBaza::run(const std::string& key, const std::vector<Wpis>& records) {
  const int head = static_cast<int>(bajty_.size() / kRekord);
  for (std::size_t i = 0; i < records.size(); ++i) {
    Rekord r = zaladuj(key, records[i]);
    // In a run of three records first is 1, 0, 0 and more is 1, 1, 0.
    r.first = i == 0;
    r.more = i + 1 < records.size();
    wpisz(head + static_cast<int>(i), r);
  }
  char k[23];
  strcopy(key.c_str(), k);
  dolacz(hash(k), head);
  return head;
}

void MalaBaza::lancuch(int slot, int n) {
  const int head = static_cast<int>(bajty_.size() / kRekord);
  for (int i = 0; i < n; ++i) {
    Rekord r = zaladuj("#", {"x", ""});
    r.first = 1;
    r.nextkey = i + 1 < n ? head + i + 1 : 0;
    wpisz(head + i, r);
  }
  if (n > 0) dolacz(slot, head);
}

void MalaBaza::dolacz(int s, int head) {
  std::int32_t& slot = hash_->sloty[s];
  if (slot == -1) {
    slot = head;
  } else {
    int n = slot;
    Rekord r = wez(n);
    // A nextkey of 0 ends the chain, so record 0 can stand in a slot but cannot be linked to. The
    // walk stops only there: append every run before making a loop with nextkey.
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

void MalaBaza::zapiszpliki() const {
  writefile(gdziebaza, std::string(bajty_.begin(), bajty_.end()));
  std::FILE* f = std::fopen(gdziehash, "w");
  // A failure here returns from this function only, with the records already written; the calling
  // test goes on.
  ASSERT_NE(f, nullptr) << gdziehash;
  EXPECT_TRUE(zapiszhash(f, hash_->sloty, gdziehash).ok());
  std::fclose(f);
}

Analiza& MalaBaza::nowyslowo(const char* word, int slowonly_, int infi) {
  Analiza& a = analiza_;
  // Appending may have moved the bytes, so the base is opened again for each word; finish changing
  // records and slots first.
  baza_.otworz(bajty_, hash_->sloty);
  for (Interpretacja& e : a.wynik) e = Interpretacja{};
  a.ilewyn = 0;
  strcopy(word, a.formy[0].form);
  a.formy[0].split[0] = '\0';
  a.jestform = 1;
  a.ktora = 0;
  a.poziom = -1;
  a.slowonly = slowonly_;
  a.infi = infi;
  a.bezslow = 1;
  // Taken once per word, so a test that calls zmieniony(true) does it before nowyslowo.
  a.nowe = zapis_->zmieniony() ? 1 : 0;
  a.tablica = &zapis_->tablica();
  a.rozmowa = rozmowa_.get();
  return a;
}

std::vector<std::pair<std::string, std::string>> gramlemma(const Analiza& a) {
  std::vector<std::pair<std::string, std::string>> v;
  for (int i = 0; i < a.ilewyn; ++i) v.emplace_back(a.wynik[i].gram, a.wynik[i].haslo);
  return v;
}

}  // namespace kep::test
