#include "shell/token_filter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/clitics.h"
#include "analysis/engine.h"
#include "analysis/letter_case.h"
#include "analysis/tokens.h"
#include "common/console.h"
#include "common/latin2.h"
#include "common/memo.h"
#include "common/potok.h"
#include "shell/state.h"
#include "shell/options.h"
#include "shell/progress.h"
#include "shell/report.h"

namespace kep {

namespace {

constexpr std::size_t kKawalek = 32 * 1024;  // a job: whole lines of about this many bytes
constexpr std::size_t kOdczyt = 256 * 1024;  // one read of the text

struct Ustawienia {
  bool utf8;
  bool json;
  bool znaczniki;  // --markup
  bool cicho;      // -q: the reports of the characters are not written
  bool wielkosc;   // --case exact
  const Silnik* silnik;
};

// One field into out: TSV with its escapes, or a JSON string. s is Latin-2
// when zlatin2, else already in the output's encoding.
void pole(std::string& out, std::string_view s, bool zlatin2, const Ustawienia& u) {
  std::string utf;
  if (u.utf8 && zlatin2) {
    utf = doutf8(s);
    s = utf;
  }
  if (!u.json) {
    // Every other control byte as \xHH (two capital hex digits), so that no
    // field holds a byte below 0x20 or 0x7F and each escape reads back to
    // exactly one byte.
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char z : s) {
      const unsigned char c = static_cast<unsigned char>(z);
      switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            const char esc[] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
            out.append(esc, sizeof esc);
          } else {
            out += z;
          }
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
// the word itself and its place: TSV lines that begin with their tab after
// it, or the JSON object's "interpretations" after its "word". Empty when
// the word has none. Each clitic token that follows it (with -s) comes
// after a NUL, which no field holds, and two bytes: where the clitic stands
// in the word as written (Odciecia::Kawalek::odkonca) and its letters; then
// its line, or its "clitic" and "interpretations", in the same way.
void wartosc(const Analiza& a, const Ustawienia& u, Odciecia& klityki, std::string& v) {
  v.clear();
  if (a.ilewyn == 0) return;
  std::string zapas;
  auto tag = [&u, &zapas](const Interpretacja& w) { return u.silnik->tag(w, zapas); };
  klityki.wyczysc();
  if (a.sspec == 1)
    for (int i = 0; i < a.ilewyn; ++i) klityki.dodaj(a.wynik[static_cast<std::size_t>(i)].split, false);
  if (u.json) {
    v += ",\"interpretations\":[";
    for (int i = 0; i < a.ilewyn; ++i) {
      const Interpretacja& w = a.wynik[static_cast<std::size_t>(i)];
      v += i == 0 ? "{\"lemma\":" : ",{\"lemma\":";
      pole(v, w.haslo, true, u);
      v += ",\"tag\":";
      pole(v, tag(w), true, u);
      v += ",\"code\":";
      pole(v, w.desc, true, u);
      v += ",\"split\":";
      pole(v, w.split, true, u);
      v += ",\"mark\":";
      pole(v, std::string_view(&w.mark, 1), true, u);
      v += '}';
    }
    v += ']';
    for (int i = 0; i < klityki.ile(); ++i) {
      const Odciecia::Kawalek& k = klityki[i];
      v += '\0';
      v += static_cast<char>(k.odkonca);
      v += static_cast<char>(k.k->litery);
      v += ",\"clitic\":";
      pole(v, k.split, true, u);
      v += ",\"interpretations\":[{\"lemma\":";
      pole(v, k.k->haslo, true, u);
      v += ",\"tag\":";
      pole(v, k.k->tag, true, u);
      v += ",\"code\":\"\",\"split\":\"\",\"mark\":\"+\"}]";
    }
    return;
  }
  for (int i = 0; i < a.ilewyn; ++i) {
    const Interpretacja& w = a.wynik[static_cast<std::size_t>(i)];
    for (std::string_view p : {std::string_view(w.haslo), tag(w), std::string_view(w.desc),
                               std::string_view(w.split), std::string_view(&w.mark, 1)}) {
      v += '\t';
      pole(v, p, true, u);
    }
    v += '\n';
  }
  for (int i = 0; i < klityki.ile(); ++i) {
    const Odciecia::Kawalek& k = klityki[i];
    v += '\0';
    v += static_cast<char>(k.odkonca);
    v += static_cast<char>(k.k->litery);
    v += '\t';
    pole(v, k.k->haslo, true, u);
    v += '\t';
    pole(v, k.k->tag, true, u);
    v += "\t\t^";
    pole(v, k.split, true, u);
    v += "\t+\n";
  }
}

// What one thread keeps: its analysis and the working buffers of a line;
// and the memo of the words analysed, which the threads share.
struct Watek {
  Watek(const Silnik& s, const Opcje& o, MemoWspolny& m) : a(s.analiza(o.sspec != 0, o.propozycje != 0)), memo(m) {}
  Analiza a;
  MemoWspolny& memo;
  Odciecia klityki;
  CzytnikWierszy czytnik;
  std::vector<SlowoTekstu> slowa;
  std::string jak, wartosc, miejsce, klucz;
  char kluczp[kForma], jakp[kForma];  // the token's key in the spellings, and its letters as written
};

// A place after a token's fields: the last three TSV columns, or the end of
// the JSON object; then the line end.
void miejsce(std::string& out, long numer, std::size_t od, std::size_t do_, bool json) {
  auto liczba = [&out](auto n) {
    char buf[24];  // the digits of any 64-bit number
    out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
  };
  out += json ? ",\"line\":" : "\t";
  liczba(numer);
  out += json ? ",\"start\":" : "\t";
  liczba(od);
  out += json ? ",\"end\":" : "\t";
  liczba(do_);
  out += json ? "}\n" : "\n";
}
void miejsce(std::string& out, long numer, const SlowoTekstu& s, bool json) { miejsce(out, numer, s.zod, s.zdo, json); }

// The interpretations of token s into w.wartosc, from the memo or analysed:
// of a word looked up, and of a foreign word that the lexicon's spellings
// hold; empty for any other token. The memo's key is the word as the
// analysis takes it, or, for a token with capitals or hyphens, its
// spelling as written (which decides only where the spellings hold its
// key: for any other such token the memo keeps the word's value under both
// keys).
void odczytaj(Watek& w, const Ustawienia& u, const SlowoTekstu& s) {
  const Pisownia& p = u.silnik->pisownia();
  bool inny = false;
  const bool wtablicy = !p.pusta() && kluczpisowni(s.jak, u.utf8, w.kluczp, w.jakp, &inny);
  if (!wtablicy && s.rodzaj != Rodzaj::slowo) {
    w.wartosc.clear();
    return;
  }
  const bool wielkie = inny && wtablicy;
  const char* klucz = s.rodzaj == Rodzaj::slowo ? s.slowo : w.kluczp;
  if (wielkie)
    w.klucz.assign(1, '\x01').append(w.jakp);
  else
    w.klucz = klucz;
  if (w.memo.znajdz(w.klucz, w.wartosc)) return;
  const bool zpisowni = wtablicy && p.ma(w.kluczp);
  if (wielkie && !zpisowni) {
    // A compound that the lexicon does not spell with its hyphens is read
    // as its parts.
    if (s.czesci > 0) {
      w.wartosc.clear();
      w.memo.zapisz(w.klucz, w.wartosc);
      return;
    }
    if (w.memo.znajdz(klucz, w.wartosc)) {
      w.memo.zapisz(w.klucz, w.wartosc);
      return;
    }
  }
  analizujtoken(*u.silnik, w.a, s, zpisowni, w.kluczp, w.jakp, !u.wielkosc);
  wartosc(w.a, u, w.klityki, w.wartosc);
  w.memo.zapisz(w.klucz, w.wartosc);
  if (wielkie && !zpisowni) w.memo.zapisz(klucz, w.wartosc);
}

// The clitic tokens of the word s after its own, each at its place in it:
// kl the clitics' parts of its value (from its first NUL on).
void klityki(Watek& w, const Ustawienia& u, const SlowoTekstu& s, long numer, std::string_view kl, std::string& out) {
  while (!kl.empty()) {
    const std::size_t koniec = kl.find('\0', 3);
    std::string_view c = kl.substr(0, koniec);
    kl.remove_prefix(koniec == std::string_view::npos ? kl.size() : koniec);
    std::size_t od, do_;
    litery(s.jak, u.utf8, c.size() > 1 ? c[1] : 0, c.size() > 2 ? c[2] : 0, od, do_);
    c.remove_prefix(c.size() < 3 ? c.size() : 3);
    const std::string_view jak(s.jak);
    const std::size_t zod = s.zod + ileznakow(jak.substr(0, od), u.utf8);
    const std::size_t zdo = zod + ileznakow(jak.substr(od, do_ - od), u.utf8);
    w.jak.clear();
    pole(w.jak, jak.substr(od, do_ - od), !u.utf8, u);
    if (u.json) {
      out += "{\"word\":";
      out += w.jak;
      out += c;
    } else {
      out += w.jak;
      out.append(c.substr(0, c.size() - 1));  // its one line, without the line end
    }
    miejsce(out, numer, zod, zdo, u.json);
  }
}

// One token into out; the interpretations of a word looked up are in
// w.wartosc.
void token(Watek& w, const Ustawienia& u, const SlowoTekstu& s, long numer, std::string& out) {
  w.jak.clear();
  pole(w.jak, s.jak, !u.utf8, u);
  if (u.json) {
    out += "{\"word\":";
    out += w.jak;
  }
  if (pomijany(s.notatka)) {
    if (u.json) {
      out += ",\"skip\":\"";
      out += s.notatka[0];
      out += "\",\"interpretations\":[]";
    } else {
      out += w.jak;
      out += "\t\t[";
      out += s.notatka[0];
      out += "]\t\t\t";
    }
    miejsce(out, numer, s, u.json);
    return;
  }
  const std::string_view v =
      s.rodzaj == Rodzaj::slowo || s.rodzaj == Rodzaj::obce ? std::string_view(w.wartosc) : std::string_view();
  if (v.empty()) {
    // A sign, a number, or a word the lexicon does not know: itself its
    // lemma.
    const char* tag = s.rodzaj == Rodzaj::znak ? "interp" : s.rodzaj == Rodzaj::liczba ? "dig" : "ign";
    if (u.json) {
      out += ",\"interpretations\":[{\"lemma\":";
      out += w.jak;
      out += ",\"tag\":\"";
      out += tag;
      out += "\",\"code\":\"\",\"split\":\"\",\"mark\":\"\"}]";
    } else {
      out += w.jak;
      out += '\t';
      out += w.jak;
      out += '\t';
      out += tag;
      out += "\t\t\t";
    }
    miejsce(out, numer, s, u.json);
    return;
  }
  const std::size_t nul = v.find('\0');
  const std::string_view slowo = v.substr(0, nul);
  if (u.json) {
    out += slowo;
    miejsce(out, numer, s, true);
  } else {
    // Every reading's line ends with the same place.
    w.miejsce.clear();
    miejsce(w.miejsce, numer, s, false);
    for (std::size_t b = 0; b < slowo.size();) {
      const std::size_t e = slowo.find('\n', b);
      out += w.jak;
      out.append(slowo.substr(b, e - b));
      out += w.miejsce;
      b = e + 1;
    }
  }
  if (nul != std::string_view::npos) klityki(w, u, s, numer, v.substr(nul), out);
}

// One line of the text (with its line end, if it has one) into out, its
// words counted in slowa; kolumna: the characters of the line before it,
// when it is a later piece of a long line.
void wiersz(Watek& w, const Ustawienia& u, std::string_view linia, long numer, std::size_t kolumna, std::string& out,
            std::string& bledy, long& slowa) {
  w.czytnik.czytaj(linia, numer, u.utf8, u.znaczniki, kolumna, w.slowa, bledy);
  kolejno(
      w.slowa,
      [&](const SlowoTekstu& s) {
        if (pomijany(s.notatka)) return true;
        odczytaj(w, u, s);
        return !w.wartosc.empty();
      },
      [&](const SlowoTekstu& s) {
        // A compound's interpretations were read when it was taken.
        if ((s.rodzaj == Rodzaj::slowo || s.rodzaj == Rodzaj::obce) && s.czesci == 0 && !pomijany(s.notatka))
          odczytaj(w, u, s);
        slowa += s.rodzaj == Rodzaj::slowo || s.rodzaj == Rodzaj::obce;
        token(w, u, s, numer, out);
      });
  if (!w.slowa.empty() && !u.json) out += '\n';
}

// A job: whole lines of the text, and what they gave.
struct Kawalek {
  std::string tekst;
  long numer = 1;  // the number of its first line
  std::size_t kolumna = 0;  // the characters of that line before the job (in a line cut into pieces)
  std::string wyjscie, bledy;
  long slowa = 0;  // the words among its tokens
};

void przetworz(Watek& w, const Ustawienia& u, Kawalek& k) {
  std::string_view t = k.tekst;
  long numer = k.numer;
  std::size_t kolumna = k.kolumna;
  while (!t.empty()) {
    const std::size_t nl = t.find('\n');
    const std::size_t dl = nl == std::string_view::npos ? t.size() : nl + 1;
    wiersz(w, u, t.substr(0, dl), numer, kolumna, k.wyjscie, k.bledy, k.slowa);
    kolumna = 0;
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
      // Whole lines up to about kKawalek bytes, or the one line that is
      // longer, or its first piece.
      const std::size_t nl = zapas_.empty() ? std::string::npos : zapas_.rfind('\n', kKawalek - 1);
      dl = nl != std::string::npos ? nl + 1 : dlugoscwiersza(zapas_, koniec_, utf8_);
      if (dl > 0 || koniec_) break;
      dolicz();
    }
    if (dl == 0) return false;
    k = Kawalek{};
    k.tekst.assign(zapas_, 0, dl);
    k.numer = numer_;
    k.kolumna = kolumna_;
    for (char c : k.tekst) numer_ += c == '\n';
    // A piece of a longer line: the next job goes on with the same line.
    kolumna_ = k.tekst.back() == '\n' ? 0 : kolumna_ + ileznakow(k.tekst, utf8_);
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

  int fd_;
  bool utf8_;
  bool koniec_ = false, blad_ = false;
  std::string zapas_;
  long numer_ = 1;
  std::size_t kolumna_ = 0;
};

// A terminating signal ends the filter at once: nothing it could finish
// would be whole. The progress line goes first.
void przerwany(int) {
  zdejmijstanwsygnale();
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

bool wypisz(const Kawalek& k, const Ustawienia& u, Postep& postep) {
  if (!k.bledy.empty() && !u.cicho) pisz("%s", k.bledy.c_str());
  postep.slowa(k.slowa);
  if (k.wyjscie.empty()) return true;
  przedzapisem(1);
  const bool ok = std::fwrite(k.wyjscie.data(), 1, k.wyjscie.size(), stdout) == k.wyjscie.size();
  pozapisie(1, k.wyjscie.data(), k.wyjscie.size(), u.utf8);
  return ok;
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
  std::unique_ptr<Silnik> silnik;
  const Status st = Silnik::otworz(katbaza, silnik);
  if (!st.ok()) {
    powiedz(st);
    podpowiedzbazy();
    if (fd > 0) close(fd);
    return -1;
  }
  const Ustawienia u{o.utf8, o.json, o.znaczniki, o.cicho, o.wielkosc, silnik.get()};
  if (silnik->pisowniauszkodzona())
    pisz("kep99: %spisownia.kep nie jest całą tablicą pisowni: odczyty bez wielkości liter leksykonu\n",
         katbaza);

  MemoWspolny memo;
  std::vector<std::unique_ptr<Watek>> watki;
  for (int i = 0; i < o.watki; ++i) watki.push_back(std::make_unique<Watek>(*silnik, o, memo));

  bool ok = true;
  {
    Potok<Kawalek> potok(o.watki, [&](int w, Kawalek& k) { przetworz(*watki[static_cast<std::size_t>(w)], u, k); });
    const std::size_t naraz = 2 * static_cast<std::size_t>(o.watki) + 2;
    Czytnik czytnik(fd, o.utf8);
    Postep postep(fd, !o.cicho);
    Kawalek k;
    // What is done is written before the next read, which may wait for a
    // text that arrives line by line.
    auto wypiszgotowe = [&](std::size_t zostaw) {
      for (Kawalek gotowy; ok && (potok.ile() > zostaw || potok.gotowe());) {
        potok.wez(gotowy);
        ok = wypisz(gotowy, u, postep);
      }
    };
    while (ok && czytnik.nastepny(k)) {
      wypiszgotowe(naraz - 1);
      potok.daj(std::move(k));
      wypiszgotowe(naraz);
    }
    for (Kawalek gotowy; ok && potok.wez(gotowy);) ok = wypisz(gotowy, u, postep);
    postep.koniec();
    if (!ok) pisz("\nBłąd zapisu wyników na standardowe wyjście\n");
    if (ok && czytnik.blad()) {
      pisz("\nBłąd odczytu tekstu %s\n", o.plik != nullptr ? o.plik : "-");
      ok = false;
    }
  }
  if (fd > 0) close(fd);
  return ok ? 0 : -1;
}

}  // namespace kep
