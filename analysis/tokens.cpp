#include "analysis/tokens.h"

#include <cstdio>
#include <cstring>

#include "common/latin2.h"

namespace kep {

namespace {

constexpr char kZastepczy = 0x1A;  // in the Latin-2 line, for what Latin-2 cannot hold
constexpr int kPokazaneObce = 8;   // foreign characters named in one line's report
constexpr const char* kNieznany = "\xEF\xBF\xBD";  // U+FFFD, for a malformed sequence

// A piece of a UTF-8 line that begins and ends on sequence boundaries, each
// malformed sequence in it written as U+FFFD.
void oczysc(std::string_view s, std::string& out) {
  out.clear();
  utf8kolejno(s, [&](std::size_t od, std::size_t koniec, char32_t kod) {
    if (kod == kBlednyUtf8)
      out += kNieznany;
    else
      out.append(s.substr(od, koniec - od));
  });
}

}  // namespace

std::size_t dlugoscwiersza(std::string_view t, bool koniec, bool utf8) {
  const std::size_t nl = t.find('\n');
  if (nl != std::string_view::npos && nl + 1 <= kWierszMax) return nl + 1;
  if (t.size() >= kWierszMax) {
    const std::size_t b = t.rfind(' ', kWierszMax - 1);
    if (b != std::string_view::npos) return b + 1;
    // A text of exactly the limit is one line: there is no byte at t[c].
    std::size_t c = kWierszMax;
    for (int i = 0; utf8 && c < t.size() && i < 3 && (static_cast<unsigned char>(t[c]) & 0xC0) == 0x80; ++i) --c;
    return c;
  }
  return koniec ? t.size() : 0;
}

bool CzytnikWierszy::dekoduj(std::string_view linia, long numer, std::string& bledy) {
  l2_.clear();
  od_.clear();
  char32_t obce[kPokazaneObce];
  std::size_t pokazane = 0, ileobcych = 0, bledne = 0;
  utf8kolejno(linia, [&](std::size_t od, std::size_t, char32_t kod) {
    const int l = kod == kBlednyUtf8 ? -1 : zunikodu(kod);
    l2_ += l >= 0 ? static_cast<char>(l) : kZastepczy;
    od_.push_back(static_cast<std::uint32_t>(od));
    if (kod == kBlednyUtf8) {
      ++bledne;
    } else if (l < 0) {
      ++ileobcych;
      if (pokazane < kPokazaneObce) obce[pokazane++] = kod;
    }
  });
  od_.push_back(static_cast<std::uint32_t>(linia.size()));
  char buf[64];
  if (ileobcych > 0) {
    std::snprintf(buf, sizeof buf, "Wiersz %ld: znaki spoza ISO-8859-2:", numer);
    bledy += buf;
    for (std::size_t i = 0; i < pokazane; ++i) {
      std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(obce[i]));
      bledy += buf;
    }
    if (ileobcych > pokazane) bledy += " ...";
    bledy += '\n';
  }
  if (bledne > 0) {
    std::snprintf(buf, sizeof buf, "Wiersz %ld: błędny zapis UTF-8: %zu\n", numer, bledne);
    bledy += buf;
  }
  return bledne == 0;
}

void CzytnikWierszy::czytaj(std::string_view linia, long numer, bool utf8, std::vector<SlowoTekstu>& slowa,
                            std::string& bledy) {
  slowa.clear();
  std::string_view l2 = linia;
  bool ascii = true, czysty = true;
  if (utf8) {
    for (char c : linia) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        ascii = false;
        break;
      }
    }
    if (!ascii) {
      czysty = dekoduj(linia, numer, bledy);
      l2 = l2_;
    }
  }
  if (l2.empty()) return;
  std::FILE* f = fmemopen(const_cast<char*>(l2.data()), l2.size(), "r");
  if (f == nullptr) {
    bledy += "Wiersz " + std::to_string(numer) + ": brak pamięci - pomijam\n";
    return;
  }
  SlowoTekstu s;
  for (;;) {
    const long p = std::ftell(f);
    const int r = gs(s.slowo, s.notatka, f, &napis_);
    if (s.slowo[0] != '\0') {
      // Where the word as written lies among the line's characters, and so
      // among its bytes.
      std::size_t od = static_cast<std::size_t>(p + napis_.od), do_ = od + napis_.tekst.size();
      if (!ascii) {
        od = od_[od];
        do_ = od_[do_];
      }
      s.od = od;
      s.do_ = do_;
      if (ascii)
        s.jak = napis_.tekst;
      else if (czysty)
        s.jak.assign(linia.substr(od, do_ - od));
      else
        oczysc(linia.substr(od, do_ - od), s.jak);
      slowa.push_back(s);
    }
    if (r == -1) break;
  }
  std::fclose(f);
}

}  // namespace kep
