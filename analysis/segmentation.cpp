// The segmentation search: a form is cut, in a fixed order, into a prefix
// and an ending; one of eleven markers ("(", "V", "", "-", ".", "C", ".V",
// "-V", ".C", "-C", "-.") is put before the ending to make a search key, and
// each key is walked by the record matching.
#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/analysis.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "common/text.h"

namespace kep {

namespace {

constexpr std::size_t kKlucz = 22;  // characters of a search key

// The key of marker at n of form, L characters long, into a.klucz; the
// marker, the prefix and the emptied headword follow when the walk meets
// the key's run (ustawklucz): most keys are in no run.
void klucz(Analiza& a, const char* form, std::size_t L, const char* marker, int n) {
  std::size_t p = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (p > L) p = L;
  std::size_t k = 0;
  for (; marker[k] != '\0' && k < kKlucz; ++k) a.klucz[k] = marker[k];
  for (std::size_t i = p; i < L && k < kKlucz; ++i) a.klucz[k++] = form[i];
  a.dlklucza = static_cast<int>(k);
  a.klucz[k] = '\0';
  a.czekaznaki = marker;
  a.czekaforma = form;
  a.czekaprzedr = p;
}

// What a form's keys are computed from without building them: for each
// beginning form[0..i), its polynomial value (as Baza::wielomian gives it)
// and its value folded as hash folds a key ((h << 3) ^ c, 32 bits).
struct Kawalki {
  std::uint64_t wiel[kForma];
  std::uint32_t zwin[kForma];
};

// b^n modulo 2^64 for n up to a key's length.
constexpr std::uint64_t potega(std::size_t n) {
  std::uint64_t p = 1;
  for (std::size_t i = 0; i < n; ++i) p *= Baza::kPodstawa;
  return p;
}
constexpr auto kPotegi = [] {
  std::array<std::uint64_t, kKlucz + 1> t{};
  for (std::size_t n = 0; n <= kKlucz; ++n) t[n] = potega(n);
  return t;
}();

// x << s in 32 bits, 0 once every bit has left.
constexpr std::uint32_t wlewo(std::uint32_t x, std::size_t s) { return s >= 32 ? 0 : x << s; }

// A marker and what the keys made with it need of it: its length, its
// polynomial value, and its characters folded as hash folds them, all of
// them and all but the last.
struct Znacznik {
  const char* s;
  std::size_t k;
  std::uint64_t wiel;
  std::uint32_t zwin;
  std::uint32_t zwinbez;
};

constexpr Znacznik znacznik(const char* s) {
  Znacznik z{s, 0, 0, 0, 0};
  for (; s[z.k] != '\0'; ++z.k) {
    const unsigned char c = static_cast<unsigned char>(s[z.k]);
    z.zwinbez = z.zwin;
    z.wiel = z.wiel * Baza::kPodstawa + c;
    z.zwin = (z.zwin << 3) ^ c;
  }
  return z;
}

// The eleven markers.
constexpr Znacznik kZnNawias = znacznik("("), kZnV = znacznik("V"), kZnPusty = znacznik(""), kZnMinus = znacznik("-"),
                   kZnKropka = znacznik("."), kZnC = znacznik("C"), kZnKropkaV = znacznik(".V"), kZnMinusV = znacznik("-V"),
                   kZnKropkaC = znacznik(".C"), kZnMinusC = znacznik("-C"), kZnMinusKropka = znacznik("-.");

// The slot hash gives the key made of marker z and form[p..p+r): it folds
// every character of the key but the last.
int slotklucza(const Kawalki& f, const Znacznik& z, std::size_t p, std::size_t r) {
  std::uint32_t h = z.zwinbez;
  if (r > 0) {
    // form[p..p+r-1) folded: the beginning up to p+r-1 less the part before p.
    const std::uint32_t t = f.zwin[p + r - 1] ^ wlewo(f.zwin[p], 3 * (r - 1));
    h = wlewo(z.zwin, 3 * (r - 1)) ^ t;
  }
  return static_cast<int>(h % kModul) + 1;
}

// One try: the key of marker at n, walked unless a walk already succeeded.
// The key's hash comes from the form's pieces; a key that the base
// certainly has in no chain is not built, its walk only counted: it would
// read its slot's chain and find nothing.
void proba(Analiza& a, const Kawalki& f, const char* form, std::size_t L, const char* desc, const Znacznik& z,
           int n) {
  if (a.JEST != 0) return;
  const std::size_t k = z.k;
  std::size_t p = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (p > L) p = L;
  const std::size_t r = L - p < kKlucz - k ? L - p : kKlucz - k;
  const unsigned char pierwszy = static_cast<unsigned char>(k > 0 ? z.s[0] : r > 0 ? form[p] : '\0');
  const auto skrot = [&] {
    return Baza::skrotklucza(z.wiel * kPotegi[r] + (f.wiel[p + r] - f.wiel[p] * kPotegi[r]), k + r);
  };
  if (!a.baza->moze(skrot, pierwszy, k + r)) {
    // The walk's depth is one more than the caller's.
    if (a.poziom >= 0) {
      ++a.poziom;
      policz(a, a.baza->odczytybraku(slotklucza(f, z, p, r)));
      --a.poziom;
    }
    return;
  }
  klucz(a, form, L, z.s, n);
  a.JEST = szukajw(a, form, desc);
}

}  // namespace

int jestsamo(int c) { return samogloska(c) ? 1 : c; }

void formtowiersz(Analiza& a, const char* form, const char* marker, int n) {
  klucz(a, form, dlugosc(form, kForma - 1), marker, n);
  ustawklucz(a);
}

void ustawklucz(Analiza& a) {
  if (a.czekaznaki == nullptr) return;
  a.fhaslowa[0] = '\0';
  std::size_t m = 0;
  for (; a.czekaznaki[m] != '\0' && m + 1 < sizeof a.znaki; ++m) a.znaki[m] = a.czekaznaki[m];
  a.znaki[m] = '\0';
  a.dlugznak = static_cast<int>(m);
  std::memcpy(a.przedr, a.czekaforma, a.czekaprzedr);
  a.przedr[a.czekaprzedr] = '\0';
  a.przedrslownik = -1;
  a.czekaznaki = nullptr;
  a.czekaforma = nullptr;
}

int analizuj(Analiza& a, const char* form, const char* desc) {
  if (a.poziom < 0) {
    a.zagniezdzenia = 0;
    a.odczyty = 0;
  }
  a.JEST = 0;
  const int L = static_cast<int>(dlugosc(form, kForma - 1));
  // An empty form has neither a first letter nor an ending: no key is
  // tried and nothing is found.
  if (L == 0) return a.JEST;
  auto samo = [form](int i) { return jestsamo(static_cast<unsigned char>(form[i])) == 1; };
  Kawalki f;
  f.wiel[0] = 0;
  f.zwin[0] = 0;
  for (int i = 0; i < L; ++i) {
    const unsigned char c = static_cast<unsigned char>(form[i]);
    f.wiel[i + 1] = f.wiel[i] * Baza::kPodstawa + c;
    f.zwin[i + 1] = (f.zwin[i] << 3) ^ c;
  }

  proba(a, f, form, static_cast<std::size_t>(L), desc, kZnNawias, 0);
  proba(a, f, form, static_cast<std::size_t>(L), desc, kZnV, 0);
  proba(a, f, form, static_cast<std::size_t>(L), desc, kZnPusty, 0);
  proba(a, f, form, static_cast<std::size_t>(L), desc, kZnMinus, 1);
  proba(a, f, form, static_cast<std::size_t>(L), desc, kZnKropka, 1);
  proba(a, f, form, static_cast<std::size_t>(L), desc, samo(0) ? kZnV : kZnC, 1);
  for (int i = 2; i <= L && a.JEST == 0; ++i) {
    proba(a, f, form, static_cast<std::size_t>(L), desc, kZnPusty, i - 1);
    if (i > 2) {
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnMinus, i - 1);
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnKropka, i - 1);
    }
    if (samo(i - 1)) {
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnV, i);
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnKropkaV, i);
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnMinusV, i);
    } else {
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnC, i);
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnKropkaC, i);
      proba(a, f, form, static_cast<std::size_t>(L), desc, kZnMinusC, i);
    }
    proba(a, f, form, static_cast<std::size_t>(L), desc, kZnMinusKropka, i);
  }
  return a.JEST;
}

}  // namespace kep
