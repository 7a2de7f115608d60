#include "base/builder.h"

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/resident_base.h"
#include "common/bytes.h"
#include "common/console.h"
#include "common/fileops.h"
#include "common/files.h"
#include "common/index_file.h"
#include "common/sizes.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"

namespace kep {

namespace {

constexpr std::size_t kBufor = 4096;  // records written at once
constexpr int kOffNextkey = 12;
constexpr int kOffMore = 16;

bool wsrod(char c, const char* zbior) {
  for (const char* z = zbior; *z != '\0'; ++z)
    if (c == *z) return true;
  return false;
}

// Copies src into a record text field at dst: at most limit characters,
// then a zero byte, which for a full field lands on the next field's first
// byte.
void dopola(const char* src, int srccap, char* dst, int limit) {
  int n = 0;
  while (n < limit && n < srccap && src[n] != '\0') {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = '\0';
}

// The mark that stands for a diacritic in example forms.
bool isdiakryt(char c) { return c == '"'; }

// A character of an example form: an ASCII letter, '~' or the diacritic mark.
bool wformie(char c) { return jestlitera(static_cast<unsigned char>(c)) || c == '~' || isdiakryt(c); }

// Derives the headword of the example form forma of line w into haslo.
void zrobhaslo(const Wiersz& w, const char (&forma)[kForma], char (&haslo)[kForma]) {
  int keylen = w.keylen;
  if (keylen < 0) keylen = 0;
  if (keylen > 22) keylen = 22;
  int znaczniki = 0;
  while (znaczniki < keylen && wsrod(w.key[znaczniki], "\"(-C*.V")) ++znaczniki;
  int koncowka = keylen - znaczniki;
  int temat = static_cast<int>(dlugosc(forma, kForma)) - koncowka;
  if (temat < 0) temat = 0;
  for (int i = 0; i < temat; ++i) haslo[i] = forma[i];
  if (temat > 0 && haslo[temat - 1] == '"') --temat;
  haslo[temat] = '\0';
  int p = 0;
  while (p < 21 && w.lemma[p] != '\0' && wsrod(w.lemma[p], "-C*.V")) ++p;
  strappend(w.lemma + p, haslo);
}

// The identity of a key run: the key as its head holds it, and its shape.
// A key of 22 characters fills its field, so its zero byte gives way to
// the description: such a head answers no line unless the description is
// empty. False when the text has no zero byte within the key and its
// terminator, and so names no run.
bool kluczrunu(const char* tekst, int typ, std::string& k) {
  const void* zero = std::memchr(tekst, '\0', kPoleKey + 1);
  if (zero == nullptr) return false;
  k.assign(tekst, static_cast<const char*>(zero));
  k += static_cast<char>(typ == 1 ? 1 : 2);
  return true;
}

void zamknij(std::FILE*& f) {
  if (f != nullptr) std::fclose(f);
  f = nullptr;
}

}  // namespace

int nastforma(const Wiersz& w, int i, char (&forma)[kForma], char (&haslo)[kForma]) {
  const char* rest = w.rest;
  const int koniec = static_cast<int>(sizeof w.rest);
  int n = 0;
  if (i < 0 || i >= koniec) i = koniec;
  for (; i < koniec && rest[i] != '\0' && wformie(rest[i]); ++i)
    if (n < kForma - 1) forma[n++] = rest[i];
  forma[n] = '\0';
  zrobhaslo(w, forma, haslo);

  if (i >= koniec || rest[i] == '\0') return -1;
  if (rest[i] == '(')
    while (i < koniec && rest[i] != '\0' && rest[i] != ')') ++i;
  if (i < koniec && rest[i] == '{')
    while (i < koniec && rest[i] != '\0' && rest[i] != '}') ++i;
  while (i < koniec && rest[i] != '\0' && !jestlitera(static_cast<unsigned char>(rest[i])) &&
         !isdiakryt(rest[i]))
    ++i;
  if (i >= koniec || rest[i] == '\0') return -1;
  return i;
}

void opislinii(const Wiersz& w, char (&opis)[kOpis]) {
  const char* d = w.desc;
  const int cap = sizeof w.desc;
  int n = 0;
  if (d[0] != '\0') {
    opis[n++] = d[0];
    for (int j = 1; j < cap && n < kOpis - 1; ++j) {
      const char c = d[j];
      if (c == '\0' || c == ' ' || c == '(' || c == '!') break;
      opis[n++] = c;
    }
  }
  opis[n] = '\0';
}

bool doslownika(Zapis& zapis, const Wiersz& w, int typ, const char* forma, const char* haslo) {
  if (forma[0] != '\0' && typ == 1) {
    char opis[kOpis];
    opislinii(w, opis);
    const bool wlasne = w.lemma[0] == '\0' || w.lemma[0] == '*';
    zapis.zglos(zapis.dodaj(wlasne ? forma : haslo, opis));
  }
  if (zapis.tablica().zajete() >= kTablica) {
    zapis.zglos(zapis.scal());
    if (!zapis.zglos(zapis.zacznij())) return false;
  }
  return true;
}

Budowa::Budowa(Uwagi uwagi) : hashtable_(kSloty, -1), ogon_(kSloty, -1) {
  czytnik_.uwagi = std::move(uwagi);
  rekordini(rekord_);
}

Budowa::~Budowa() { zamknij(czytnik_.plik); }

Status Budowa::otworzzrodlo(const char* sciezka) {
  zamknij(czytnik_.plik);
  errno = 0;
  czytnik_.plik = zwykly(sciezka) ? std::fopen(sciezka, "r") : nullptr;
  if (czytnik_.plik == nullptr) return Status(Kod::not_found, formatuj("\nbrak zbioru %s\n", sciezka), errno);
  return {};
}

Status Budowa::otworzrekordy(Podmiana& p) {
  nazwa_ = p.sciezka("baza.kep");
  nowy_ = p.tymczasowa("baza.kep");
  rekordy_ = -1;
  int blad = 0;
  if (!niezwykly(nazwa_.c_str())) {
    rekordy_ = p.utworz("baza.kep");
    if (rekordy_ < 0) blad = errno;
  }
  if (rekordy_ < 0)
    return Status(Kod::io_error, formatuj("\nnie moge otworzyc zbioru %s do pisania.", nazwa_.c_str()), blad);
  return {};
}

Status Budowa::czytaj() {
  Czytnik& c = czytnik_;
  while (c.inchar != -1 && sygnal == 0) {
    c.getwers();
    if (c.inchar == -1 && c.dluglinii == 0) break;
    switch (c.jestok()) {
      case 1:
        c.werscopy();
        dozbioru();
        break;
      case -1:
        c.uwaga(formatuj("\nWiersz %d jest specjalny - pomijam\n", c.Nrlinii));
        break;
      default:
        c.uwaga(formatuj("\nUsterka w budowie wiersza %d %s\n", c.Nrlinii, c.wers));
        break;
    }
  }
  wypiszbufor();
  runy_ = {};
  // Records that did not reach the file leave a base that the analysis
  // cannot trust: the build says so, and the old base stays.
  if (bladzapisu_) return bezzmian(nazwa_, errnozapisu_);
  return {};
}

Status Budowa::otworzhash(Podmiana& p) {
  nazwahash_ = p.sciezka("baza.hsh");
  hash_ = -1;
  int blad = 0;
  if (!niezwykly(nazwahash_.c_str())) {
    hash_ = p.utworz("baza.hsh");
    if (hash_ < 0) blad = errno;
  }
  if (hash_ < 0)
    return Status(Kod::io_error, formatuj("nie moge otworzyc zbioru %s do pisania\n", nazwahash_.c_str()), blad);
  return {};
}

Status Budowa::zapiszhash() {
  const std::string t = tekshash(hashtable_.data());
  if (hash_ < 0 || !fo_zapisz(hash_, t.data(), t.size(), (nazwahash_ + kNowy).c_str()))
    return bezzmian(nazwahash_, hash_ < 0 ? EBADF : errno);
  return {};
}

Status Budowa::zapiszindeks(Podmiana& p) {
  struct Sloty {
    std::int32_t s[kSloty];
  };
  const auto sloty = std::make_unique<Sloty>();
  std::copy(hashtable_.begin(), hashtable_.end(), sloty->s);
  Baza b;
  errno = 0;
  if (rekordy_ < 0 || !b.otworz(rekordy_, sloty->s) || !b.podpisz(rekordy_))
    return bezzmian(p.sciezka(kIndeksBazy), errno);
  const int fd = p.utworz(kIndeksBazy);
  if (fd < 0 || !fo_zapisz(fd, b.indeks().dane(), b.indeks().dlugosc(), p.tymczasowa(kIndeksBazy).c_str()))
    return bezzmian(p.sciezka(kIndeksBazy), errno);
  return {};
}

void Budowa::zlezapisane(int blad) {
  if (!bladzapisu_) errnozapisu_ = blad;
  bladzapisu_ = true;
}

void Budowa::wypiszbufor() {
  if (bufor_.empty()) return;
  const std::size_t n = bufor_.size();
  if (rekordy_ < 0 ||
      !fo_zapiszw(rekordy_, bufor_.data(), n, static_cast<long long>(buforod_) * kRekord, nowy_.c_str()))
    zlezapisane(rekordy_ < 0 ? 0 : errno);
  buforod_ += static_cast<std::int32_t>(n / kRekord);
  bufor_.clear();
}

// Sets one 32-bit field of record n, written or still in the buffer.
void Budowa::ustawpole(std::int32_t n, int off, std::int32_t v) {
  unsigned char b[4];
  put32(b, static_cast<std::uint32_t>(v));
  if (n >= buforod_) {
    std::memcpy(bufor_.data() + static_cast<std::size_t>(n - buforod_) * kRekord + off, b, 4);
    return;
  }
  if (rekordy_ < 0 || !fo_zapiszw(rekordy_, b, 4, static_cast<long long>(n) * kRekord + off, nowy_.c_str()))
    zlezapisane(rekordy_ < 0 ? 0 : errno);
}

// Writes the new record at pointfree.
void Budowa::dopisz() {
  if (bufor_.size() >= kBufor * kRekord) wypiszbufor();
  const std::size_t k = bufor_.size();
  bufor_.resize(k + kRekord);
  kodujrekord(rekord_, bufor_.data() + k);
  ++pointfree_;
}

// Fills the record from the line just split; for a final line derives the
// headword of every example form in rest and hands each pair to the
// dictionary while dictionary writing is on.
void Budowa::wpiszopis() {
  const Wiersz& w = czytnik_.wiersz;
  const int typ1 = czytnik_.typ1;
  rekord_.typ = typ1 == 1 ? 1 : 2;
  rekord_.special = 0;
  dopola(w.key, sizeof w.key, rekord_.key(), kPoleKey);
  dopola(w.desc, sizeof w.desc, rekord_.desc(), kPoleDesc);
  dopola(w.lemma, sizeof w.lemma, rekord_.lemma(), kPoleLemma);
  if (typ1 != 1) {
    dopola(w.sub, sizeof w.sub, rekord_.sub(), 21);
    return;
  }
  forma_[0] = '\0';
  for (int i = w.rest[0] != '\0' ? 0 : -1; i >= 0;) {
    i = nastforma(w, i, forma_, haslo_);
    if (slownik_ != nullptr && !doslownika(*slownik_, w, rekord_.typ, forma_, haslo_)) slownik_ = nullptr;
  }
}

// Stores the line just split as a new record and links it.
void Budowa::dozbioru() {
  const Wiersz& w = czytnik_.wiersz;
  const int h = hash(w.key);
  std::string k;
  if (kluczrunu(w.key, czytnik_.typ1 == 1 ? 1 : 2, k)) {
    const auto r = runy_.find(k);
    if (r != runy_.end()) {
      // A record joins its run only right after the run's last record;
      // anywhere else it would be written where no walk reaches it.
      if (r->second != pointfree_ - 1) {
        czytnik_.uwaga(
            formatuj("\nWiersz %d: klucz %s nie stoi przy swoich wierszach - pomijam\n", czytnik_.Nrlinii, w.key));
        return;
      }
      ustawpole(r->second, kOffMore, 1);
      r->second = pointfree_;
      rekordini(rekord_);
      wpiszopis();
      dopisz();
      return;
    }
  }
  // A new run head, at the end of its slot's chain.
  if (ogon_[h] != -1) ustawpole(ogon_[h], kOffNextkey, pointfree_);
  rekordini(rekord_);
  rekord_.first = 1;
  wpiszopis();
  if (ogon_[h] == -1) hashtable_[h] = pointfree_;
  ogon_[h] = pointfree_;
  if (kluczrunu(rekord_.tekst, rekord_.typ, k)) runy_.emplace(std::move(k), pointfree_);
  dopisz();
}

}  // namespace kep
