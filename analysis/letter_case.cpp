#include "analysis/letter_case.h"

#include <cstring>
#include <vector>

#include "common/latin2.h"

namespace kep {

namespace {

// Copies t into the field z (n bytes), cut to fit with its NUL.
template <std::size_t N>
void wpisz(char (&z)[N], std::string_view t) {
  const std::size_t n = t.size() < N - 1 ? t.size() : N - 1;
  std::memcpy(z, t.data(), n);
  z[n] = '\0';
}

// Whether the lemma l of the table is the headword h the base gives it: in
// lower case, a blank written '~'.
bool hasloz(std::string_view l, const char* h) {
  std::size_t i = 0;
  for (; i < l.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(l[i]);
    const unsigned char m = c == ' ' ? static_cast<unsigned char>('~') : malylatin2(c);
    if (h[i] == '\0' || static_cast<unsigned char>(h[i]) != m) return false;
  }
  return h[i] == '\0';
}

bool takisam(const Interpretacja& a, const Interpretacja& b) {
  return std::strcmp(a.haslo, b.haslo) == 0 && std::strcmp(a.desc, b.desc) == 0 &&
         std::strcmp(a.gram, b.gram) == 0 && std::strcmp(a.split, b.split) == 0;
}

}  // namespace

bool kluczpisowni(std::string_view slowo, bool utf8, char (&klucz)[kForma], char (&jak)[kForma], bool* inny) {
  // Every character of ISO-8859-2 lies below U+0300: in UTF-8 one byte, or
  // a lead byte 0xC2 to 0xCB and one more.
  std::size_t n = 0, j = 0;
  bool rozne = false;
  for (std::size_t i = 0; i < slowo.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(slowo[i]);
    int b = c;
    if (utf8 && c >= 0x80) {
      if (c < 0xC2 || c > 0xCB || i + 1 >= slowo.size()) return false;
      const unsigned char d = static_cast<unsigned char>(slowo[++i]);
      if ((d & 0xC0) != 0x80) return false;
      b = zunikodu(static_cast<char32_t>((c & 0x1F) << 6 | (d & 0x3F)));
    }
    if (b <= 0 || j + 1 >= static_cast<std::size_t>(kForma)) return false;
    jak[j++] = static_cast<char>(b);
    if (b == '-' || b == '/') {
      rozne = true;
      continue;
    }
    const unsigned char m = malylatin2(static_cast<unsigned char>(b));
    rozne |= m != b;
    klucz[n++] = static_cast<char>(m);
  }
  klucz[n] = jak[j] = '\0';
  if (inny != nullptr) *inny = rozne;
  return n > 0;
}

void wedlugpisowni(const Pisownia& p, Analiza& a, std::string_view klucz, std::string_view jak, bool ignoruj) {
  // The table's readings; a spelling's text lasts only through its call.
  struct Odczyt {
    char pisownia[kForma];
    std::string_view lemat, kod, gram;
  };
  std::vector<Odczyt> t;
  if (!p.szukaj(klucz, [&t](const Pisownia::Odczyt& o) {
        if (o.pisownia.size() >= static_cast<std::size_t>(kForma)) return;
        Odczyt& w = t.emplace_back();
        std::memcpy(w.pisownia, o.pisownia.data(), o.pisownia.size());
        w.pisownia[o.pisownia.size()] = '\0';
        w.lemat = o.lemat;
        w.kod = o.kod;
        w.gram = o.gram;
      }))
    return;

  // The spelling whose readings the token gets: as written, else in lower
  // case, else every one that is the token in another case (empty).
  char male[kForma];
  const std::size_t n = jak.size() < sizeof male - 1 ? jak.size() : sizeof male - 1;
  for (std::size_t i = 0; i < n; ++i) male[i] = static_cast<char>(malylatin2(static_cast<unsigned char>(jak[i])));
  const std::string_view malymi(male, n);
  std::string_view pisownia;
  if (!ignoruj) {
    for (std::string_view s : {jak, malymi}) {
      for (const Odczyt& o : t)
        if (std::string_view(o.pisownia) == s) {
          pisownia = s;
          break;
        }
      if (!pisownia.empty()) break;
    }
  }
  auto wybrany = [&](const Odczyt& o) {
    const std::string_view p(o.pisownia);
    if (!pisownia.empty()) return p == pisownia;
    if (p.size() != malymi.size()) return false;
    for (std::size_t i = 0; i < malymi.size(); ++i)
      if (malylatin2(static_cast<unsigned char>(p[i])) != static_cast<unsigned char>(malymi[i])) return false;
    return true;
  };

  // The table's readings of that spelling, then those of the analysis
  // that the lexicon does not account for: confirmed ones first.
  std::vector<Interpretacja> wynik;
  wynik.reserve(static_cast<std::size_t>(a.ilewyn) + t.size());
  auto dodaj = [&wynik](const Interpretacja& w) {
    for (const Interpretacja& b : wynik)
      if (takisam(b, w)) return;
    wynik.push_back(w);
  };
  for (const Odczyt& o : t) {
    if (!wybrany(o)) continue;
    Interpretacja w{};
    wpisz(w.form, klucz);
    wpisz(w.gram, o.gram);
    wpisz(w.haslo, o.lemat);
    wpisz(w.desc, o.kod);
    w.mark = '+';
    dodaj(w);
  }
  auto zleksykonu = [&t](const Interpretacja& r) {
    if (r.mark != '+' || r.split[0] != '\0' || r.naj) return false;
    for (const Odczyt& o : t)
      if (o.kod == r.desc && o.gram == r.gram && hasloz(o.lemat, r.haslo)) return true;
    return false;
  };
  for (bool potwierdzone : {true, false})
    for (int i = 0; i < a.ilewyn; ++i) {
      const Interpretacja& r = a.wynik[static_cast<std::size_t>(i)];
      if ((r.mark == '+') == potwierdzone && !zleksykonu(r)) dodaj(r);
    }
  const std::size_t ile = wynik.size() < static_cast<std::size_t>(a.pojemnosc())
                              ? wynik.size()
                              : static_cast<std::size_t>(a.pojemnosc());
  for (std::size_t i = 0; i < ile; ++i) a.wynik[i] = wynik[i];
  a.ilewyn = static_cast<int>(ile);
}

}  // namespace kep
