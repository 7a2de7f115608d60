#include "shell/token_filter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/word_reader.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "common/console.h"
#include "common/files.h"
#include "common/latin2.h"
#include "common/memo.h"
#include "common/potok.h"
#include "common/state.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
#include "shell/options.h"
#include "shell/startup.h"

namespace kep {

namespace {

constexpr std::size_t kKawalek = 32 * 1024;  // a job: whole lines of about this many bytes
constexpr std::size_t kOdczyt = 256 * 1024;  // one read of the text
constexpr char kZastepczy = 0x1A;  // in the Latin-2 line, for what Latin-2 cannot hold
constexpr int kPokazaneObce = 8;   // foreign characters named in one line's report
constexpr const char* kNieznany = "\xEF\xBF\xBD";  // U+FFFD, for a malformed sequence

using Legenda = std::unordered_map<std::string, std::string>;

struct Ustawienia {
  bool utf8;
  bool json;
  const Legenda* legenda;
};

// The "g" lines of the base directory's legend: grammatical characteristic
// and the tag it stands for. Empty when there is no legend.
Legenda wczytajlegende() {
  Legenda l;
  const std::string sciezka = std::string(katbaza) + "legenda.txt";
  if (!zwykly(sciezka.c_str())) return l;
  std::FILE* f = std::fopen(sciezka.c_str(), "r");
  if (f == nullptr) return l;
  char* linia = nullptr;
  std::size_t pojemnosc = 0;
  ssize_t n;
  while ((n = getline(&linia, &pojemnosc, f)) > 0) {
    std::string_view s(linia, static_cast<std::size_t>(n));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    if (s.size() < 2 || s[0] != 'g' || s[1] != '\t') continue;
    s.remove_prefix(2);
    const std::size_t t = s.find('\t');
    if (t == std::string_view::npos || s.find('\t', t + 1) != std::string_view::npos) continue;
    l.emplace(std::string(s.substr(0, t)), std::string(s.substr(t + 1)));
  }
  std::free(linia);
  std::fclose(f);
  return l;
}

// One field into out: TSV with its escapes, or a JSON string. s is Latin-2
// when zlatin2, else already in the output's encoding.
void pole(std::string& out, std::string_view s, bool zlatin2, const Ustawienia& u) {
  std::string utf;
  if (u.utf8 && zlatin2) {
    utf = doutf8(s);
    s = utf;
  }
  if (!u.json) {
    for (char c : s) {
      switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
      }
    }
    return;
  }
  out += '"';
  for (char z : s) {
    const unsigned char c = static_cast<unsigned char>(z);
    char esc[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += z;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || (c >= 0x80 && !u.utf8)) {
      // Controls, and in ISO-8859-2 output every character beyond ASCII,
      // so that the output is plain ASCII and valid JSON in either encoding.
      std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(c < 0x80 ? c : unikod(c)));
      out += esc;
    } else {
      out += z;
    }
  }
  out += '"';
}

// The interpretations of the analysed word in the output's format, without
// the word itself: TSV lines that begin with their tab after it, or the rest
// of the JSON object after its "word".
void wartosc(const Analiza& a, const Ustawienia& u, std::string& v) {
  v.clear();
  auto tag = [&u](const char* gram) -> std::string_view {
    const auto it = u.legenda->find(gram);
    return it == u.legenda->end() ? std::string_view(gram) : std::string_view(it->second);
  };
  if (u.json) {
    v += ",\"interpretations\":[";
    for (int i = 0; i < a.ilewyn; ++i) {
      const Interpretacja& w = a.wynik[i];
      v += i == 0 ? "{\"lemma\":" : ",{\"lemma\":";
      pole(v, w.lemma, true, u);
      v += ",\"tag\":";
      pole(v, tag(w.gram), true, u);
      v += ",\"code\":";
      pole(v, w.desc, true, u);
      v += ",\"split\":";
      pole(v, w.split, true, u);
      v += ",\"mark\":";
      pole(v, std::string_view(&w.mark, 1), true, u);
      v += '}';
    }
    v += "]}\n";
    return;
  }
  if (a.ilewyn == 0) v += "\t\tign\t\t\t\n";
  for (int i = 0; i < a.ilewyn; ++i) {
    const Interpretacja& w = a.wynik[i];
    for (std::string_view p : {std::string_view(w.lemma), tag(w.gram), std::string_view(w.desc),
                               std::string_view(w.split), std::string_view(&w.mark, 1)}) {
      v += '\t';
      pole(v, p, true, u);
    }
    v += '\n';
  }
}

// What one thread keeps: its analysis and the working buffers of a line;
// and the memo of the words analysed, which the threads share.
struct Watek {
  Watek(const Opcje& o, MemoWspolny& m) : a(otwartabaza(), otwartyslownik()), memo(m) {
    a.sspec = o.sspec;
    a.slowonly = o.propozycje ? 0 : 1;
    a.infi = 1;
    a.bezslow = 1;
    a.nowe = 0;
    a.cichy = 1;
  }
  Analiza a;
  MemoWspolny& memo;
  std::string l2;                // the line in Latin-2
  std::vector<std::uint32_t> od;  // where each character of l2 begins in the UTF-8 line; and its end
  Napis napis;
  std::string jak, wartosc, czysty;
};

// The UTF-8 line into w.l2 and w.od; what Latin-2 cannot hold into the
// report. False when the line holds a malformed sequence.
bool dekoduj(std::string_view linia, long numer, Watek& w, std::string& bledy) {
  w.l2.clear();
  w.od.clear();
  std::vector<char32_t> obce;
  std::size_t ileobcych = 0, bledne = 0;
  utf8kolejno(linia, [&](std::size_t od, std::size_t, char32_t kod) {
    const int l = kod == kBlednyUtf8 ? -1 : zunikodu(kod);
    w.l2 += l >= 0 ? static_cast<char>(l) : kZastepczy;
    w.od.push_back(static_cast<std::uint32_t>(od));
    if (kod == kBlednyUtf8) {
      ++bledne;
    } else if (l < 0) {
      ++ileobcych;
      if (obce.size() < kPokazaneObce) obce.push_back(kod);
    }
  });
  w.od.push_back(static_cast<std::uint32_t>(linia.size()));
  char buf[64];
  if (ileobcych > 0) {
    std::snprintf(buf, sizeof buf, "Wiersz %ld: znaki spoza ISO-8859-2:", numer);
    bledy += buf;
    for (char32_t k : obce) {
      std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(k));
      bledy += buf;
    }
    if (ileobcych > obce.size()) bledy += " ...";
    bledy += '\n';
  }
  if (bledne > 0) {
    std::snprintf(buf, sizeof buf, "Wiersz %ld: błędny zapis UTF-8: %zu\n", numer, bledne);
    bledy += buf;
  }
  return bledne == 0;
}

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

// One line of the text (with its line end, if it has one) into out.
void wiersz(Watek& w, const Ustawienia& u, std::string_view linia, long numer, std::string& out, std::string& bledy) {
  std::string_view l2 = linia;
  bool ascii = true, czysty = true;
  if (u.utf8) {
    for (char c : linia) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        ascii = false;
        break;
      }
    }
    if (!ascii) {
      czysty = dekoduj(linia, numer, w, bledy);
      l2 = w.l2;
    }
  }
  if (l2.empty()) return;
  std::FILE* f = fmemopen(const_cast<char*>(l2.data()), l2.size(), "r");
  if (f == nullptr) {
    bledy += "Wiersz " + std::to_string(numer) + ": brak pamięci - pomijam\n";
    return;
  }
  bool slowa = false;
  char slowo_[kForma], notatka[kNawias];
  for (;;) {
    const long p = std::ftell(f);
    const int r = gs(slowo_, notatka, f, &w.napis);
    if (slowo_[0] != '\0') {
      slowa = true;
      // The word as written, in the output's encoding.
      std::string_view jak = w.napis.tekst;
      if (!ascii) {
        const std::size_t s = static_cast<std::size_t>(p + w.napis.od), e = s + w.napis.tekst.size();
        jak = linia.substr(w.od[s], w.od[e] - w.od[s]);
        if (!czysty) {
          oczysc(jak, w.czysty);
          jak = w.czysty;
        }
      }
      w.jak.clear();
      pole(w.jak, jak, !u.utf8, u);
      const bool pomin = notatka[0] != '\0' && std::strchr("/=+$", notatka[0]) != nullptr;
      if (u.json) {
        out += "{\"word\":";
        out += w.jak;
      }
      if (pomin) {
        if (u.json) {
          out += ",\"skip\":\"";
          out += notatka[0];
          out += "\",\"interpretations\":[]}\n";
        } else {
          out += w.jak;
          out += "\t\t[";
          out += notatka[0];
          out += "]\t\t\t\n";
        }
      } else {
        if (!w.memo.znajdz(slowo_, w.wartosc)) {
          kandydaci(w.a, slowo_);
          slowo(w.a);
          wartosc(w.a, u, w.wartosc);
          w.memo.zapisz(slowo_, w.wartosc);
        }
        const std::string_view v = w.wartosc;
        if (u.json) {
          out += v;
        } else {
          for (std::size_t b = 0; b < v.size();) {
            const std::size_t n = v.find('\n', b);
            const std::size_t e = n == std::string_view::npos ? v.size() : n + 1;
            out += w.jak;
            out.append(v.substr(b, e - b));
            b = e;
          }
        }
      }
    }
    if (r == -1) break;
  }
  std::fclose(f);
  if (slowa && !u.json) out += '\n';
}

// A job: whole lines of the text, and what they gave.
struct Kawalek {
  std::string tekst;
  long numer = 1;  // the number of its first line
  std::string wyjscie, bledy;
};

void przetworz(Watek& w, const Ustawienia& u, Kawalek& k) {
  std::string_view t = k.tekst;
  long numer = k.numer;
  while (!t.empty()) {
    const std::size_t nl = t.find('\n');
    const std::size_t dl = nl == std::string_view::npos ? t.size() : nl + 1;
    wiersz(w, u, t.substr(0, dl), numer, k.wyjscie, k.bledy);
    t.remove_prefix(dl);
    ++numer;
  }
  k.tekst = std::string();
}

// The text, cut into jobs of whole lines.
class Czytnik {
 public:
  Czytnik(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}

  // The next job's lines; false at the end of the text.
  bool nastepny(Kawalek& k) {
    std::size_t dl;
    for (;;) {
      std::size_t nl = zapas_.empty() ? std::string::npos : zapas_.rfind('\n', kKawalek - 1);
      if (nl == std::string::npos) nl = zapas_.find('\n', kKawalek);
      if (nl != std::string::npos && nl + 1 <= kWierszMax) {
        dl = nl + 1;
        break;
      }
      if (zapas_.size() >= kWierszMax) {
        dl = ciecie();
        break;
      }
      if (koniec_) {
        dl = zapas_.size();
        break;
      }
      dolicz();
    }
    if (dl == 0) return false;
    k = Kawalek{};
    k.tekst.assign(zapas_, 0, dl);
    k.numer = numer_;
    for (char c : k.tekst) numer_ += c == '\n';
    zapas_.erase(0, dl);
    return true;
  }

  bool blad() const { return blad_; }

 private:
  void dolicz() {
    const std::size_t byl = zapas_.size();
    zapas_.resize(byl + kOdczyt);
    ssize_t n;
    do {
      n = read(fd_, zapas_.data() + byl, kOdczyt);
    } while (n < 0 && errno == EINTR);
    zapas_.resize(byl + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n <= 0) koniec_ = true;
    if (n < 0) blad_ = true;
  }

  // Where a line longer than kWierszMax is cut: after its last blank within
  // the limit, else at the limit, moved back to a character's first byte.
  std::size_t ciecie() const {
    const std::size_t b = zapas_.rfind(' ', kWierszMax - 1);
    if (b != std::string::npos) return b + 1;
    std::size_t c = kWierszMax;
    for (int i = 0; utf8_ && i < 3 && (static_cast<unsigned char>(zapas_[c]) & 0xC0) == 0x80; ++i) --c;
    return c;
  }

  int fd_;
  bool utf8_;
  bool koniec_ = false, blad_ = false;
  std::string zapas_;
  long numer_ = 1;
};

// A terminating signal ends the filter at once: nothing it could finish
// would be whole.
void przerwany(int) {
  static const char kOk[] = "\nOK.\n";
  if (write(2, kOk, sizeof kOk - 1) < 0) {
  }
  _exit(255);
}

// The text: a file, or standard input for none or "-". -1 after the message
// when it is missing (a directory counts as missing).
int otworztekst(const char* plik) {
  if (plik == nullptr || std::strcmp(plik, "-") == 0) return 0;
  int fd = open(plik, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) pisz("\nBrak zbioru: %s \n", plik);
  return fd;
}

bool wypisz(const Kawalek& k) {
  if (!k.bledy.empty()) pisz("%s", k.bledy.c_str());
  return k.wyjscie.empty() || std::fwrite(k.wyjscie.data(), 1, k.wyjscie.size(), stdout) == k.wyjscie.size();
}

}  // namespace

int filtr(int argc, char** argv) {
  Opcje o;
  if (!czytajopcje(argc, argv, o)) {
    pisz("\n Nie rozumiem parametrów !");
    return -1;
  }
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = przerwany;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGQUIT, SIGTERM}) sigaction(s, &sa, nullptr);

  const int fd = otworztekst(o.plik);
  if (fd < 0) return -1;
  if (!inizbiory()) {
    zamknijbaze();
    if (fd > 0) close(fd);
    return -1;
  }
  // Read only: a dictionary that is not there confirms nothing.
  otworzslow();
  const Legenda legenda = wczytajlegende();
  const Ustawienia u{o.utf8, o.json, &legenda};

  MemoWspolny memo;
  std::vector<std::unique_ptr<Watek>> watki;
  for (int i = 0; i < o.watki; ++i) watki.push_back(std::make_unique<Watek>(o, memo));

  bool ok = true;
  {
    Potok<Kawalek> potok(o.watki, [&](int w, Kawalek& k) { przetworz(*watki[static_cast<std::size_t>(w)], u, k); });
    const std::size_t naraz = 2 * static_cast<std::size_t>(o.watki) + 2;
    Czytnik czytnik(fd, o.utf8);
    Kawalek k;
    // What is done is written before the next read, which may wait for a
    // text that arrives line by line.
    auto wypiszgotowe = [&](std::size_t zostaw) {
      for (Kawalek gotowy; ok && (potok.ile() > zostaw || potok.gotowe());) {
        potok.wez(gotowy);
        ok = wypisz(gotowy);
      }
    };
    while (ok && czytnik.nastepny(k)) {
      wypiszgotowe(naraz - 1);
      potok.daj(std::move(k));
      wypiszgotowe(naraz);
    }
    for (Kawalek gotowy; ok && potok.wez(gotowy);) ok = wypisz(gotowy);
    if (!ok) pisz("\nBłąd zapisu wyników na standardowe wyjście\n");
    if (ok && czytnik.blad()) {
      pisz("\nBłąd odczytu tekstu %s\n", o.plik != nullptr ? o.plik : "-");
      ok = false;
    }
  }
  if (fd > 0) close(fd);
  zamknijbaze();
  return ok ? 0 : -1;
}

}  // namespace kep
