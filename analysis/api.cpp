// The public API (include/kep99/kep99.h) over the engine: kep99::Engine is
// a Silnik; analyse reads the text as the token filter reads it.
#include "kep99/kep99.h"

#include <string>

#include "analysis/clitics.h"
#include "analysis/engine.h"
#include "analysis/letter_case.h"
#include "analysis/tokens.h"
#include "common/latin2.h"
#include "common/memo.h"

#ifndef KEP99_VERSION
#error "KEP99_VERSION is given by the build (the project's version in CMakeLists.txt)"
#endif

namespace kep99 {

// The readings of a word depend only on the word and the options, and an
// open base never changes: what a word gave is kept, for every later call
// on the engine from any thread, in a bounded memo (once it holds its limit,
// later words are just analysed every time).
struct Engine::Impl {
  std::unique_ptr<kep::Silnik> silnik;
  std::string katalog;
  mutable kep::MemoWspolny memo;  // its own locks: safe from any thread
};

namespace {

// A reading in the memo: its five fields, each as its length (two bytes,
// little-endian) and its UTF-8 bytes.
void dopisz(std::string& v, std::string_view pole) {
  const std::size_t n = pole.size() < 0xFFFF ? pole.size() : 0xFFFF;
  v += static_cast<char>(n & 0xFF);
  v += static_cast<char>(n >> 8);
  v.append(pole.substr(0, n));
}

std::string_view wez(std::string_view& v) {
  if (v.size() < 2) return {};
  const std::size_t n = static_cast<unsigned char>(v[0]) | static_cast<std::size_t>(static_cast<unsigned char>(v[1])) << 8;
  const std::string_view p = v.substr(2, n);
  v.remove_prefix(2 + p.size());
  return p;
}

void koduj(const std::vector<Reading>& r, std::string& v) {
  v.clear();
  for (const Reading& x : r) {
    for (std::string_view p : {std::string_view(x.lemma), std::string_view(x.tag), std::string_view(x.code),
                               std::string_view(x.split)})
      dopisz(v, p);
    v += x.mark;
  }
}

void dekoduj(std::string_view v, std::vector<Reading>& out) {
  out.clear();
  while (!v.empty()) {
    Reading x;
    x.lemma = wez(v);
    x.tag = wez(v);
    x.code = wez(v);
    x.split = wez(v);
    if (v.empty()) break;
    x.mark = v[0];
    v.remove_prefix(1);
    out.push_back(std::move(x));
  }
}

void odczytaj(const kep::Silnik& s, const kep::Analiza& a, std::vector<Reading>& out) {
  out.clear();
  out.reserve(static_cast<std::size_t>(a.ilewyn));
  std::string zapas;
  for (int i = 0; i < a.ilewyn; ++i) {
    const kep::Interpretacja& w = a.wynik[static_cast<std::size_t>(i)];
    out.push_back(Reading{kep::doutf8(w.haslo), kep::doutf8(s.tag(w, zapas)), kep::doutf8(w.desc),
                          kep::doutf8(w.split), w.mark});
  }
}

// The readings of token w, from the memo or analysed: of a word looked up,
// and of a foreign word that the lexicon's spellings hold; none for any
// other token.
void odczyty(const Engine::Impl& e, kep::Analiza& a, const kep::SlowoTekstu& w, const Options& o, std::string& klucz,
             std::string& wartosc, std::vector<Reading>& out) {
  const kep::Pisownia& p = e.silnik->pisownia();
  char kluczp[kep::kForma], jakp[kep::kForma];
  // The spelling as written decides only for a token with capitals or
  // hyphens whose key the table holds: any other's readings depend on its
  // key alone.
  bool inny = false;
  const bool wtablicy = !p.pusta() && kep::kluczpisowni(w.jak, true, kluczp, jakp, &inny);
  // Asked of the table once, and for a lower-case word only when the memo
  // does not answer.
  int wtabeli = -1;
  auto zpisowni = [&] {
    if (wtabeli < 0) wtabeli = wtablicy && p.ma(kluczp);
    return wtabeli == 1;
  };
  const bool jakwpisane = inny && zpisowni();
  out.clear();
  if (w.rodzaj != kep::Rodzaj::slowo && !zpisowni()) return;
  // A compound that the lexicon does not spell with its hyphens is read as
  // its parts.
  if (w.czesci > 0 && wtablicy && !jakwpisane) return;
  // The key: the options, then the word as the analysis takes it, or its
  // spelling as written where that decides.
  klucz.assign(1, static_cast<char>('0' + (o.special_endings ? 1 : 0) + (o.proposals ? 2 : 0) + (o.ignore_case ? 4 : 0)));
  if (jakwpisane)
    klucz.append(1, '\x01').append(jakp);
  else
    klucz += w.rodzaj == kep::Rodzaj::slowo ? w.slowo : kluczp;
  if (e.memo.znajdz(klucz, wartosc)) {
    dekoduj(wartosc, out);
    return;
  }
  kep::analizujtoken(*e.silnik, a, w, zpisowni(), kluczp, jakp, o.ignore_case);
  odczytaj(*e.silnik, a, out);
  koduj(out, wartosc);
  e.memo.zapisz(klucz, wartosc);
}

// The clitic tokens after the word token t (special endings on): what the
// splits of its readings cut off, each piece with its one reading. t and
// the splits that o sees stay in place while they are made.
void klityki(const Token& t, kep::Odciecia& o, std::vector<Token>& out) {
  o.wyczysc();
  for (const Reading& r : t.readings) o.dodaj(r.split, true);
  out.clear();
  for (int i = 0; i < o.ile(); ++i) {
    const kep::Odciecia::Kawalek& k = o[i];
    std::size_t od, do_;
    kep::litery(t.word, true, k.odkonca, k.k->litery, od, do_);
    Token c;
    c.word = t.word.substr(od, do_ - od);
    c.clitic = std::string(k.split);
    c.readings.push_back(Reading{kep::doutf8(k.k->haslo), k.k->tag, "", "", '+'});
    c.line = t.line;
    c.begin = t.begin + kep::ileznakow(std::string_view(t.word).substr(0, od), true);
    c.end = c.begin + kep::ileznakow(std::string_view(t.word).substr(od, do_ - od), true);
    out.push_back(std::move(c));
  }
}

// The tokens of text, each line on its own, with their readings; at most
// `naj` of them.
std::vector<Token> tokeny(const Engine::Impl& e, std::string_view text, const Options& o, std::size_t naj) {
  std::vector<Token> out;
  kep::Analiza a = e.silnik->analiza(o.special_endings, o.proposals);
  kep::CzytnikWierszy czytnik;
  std::vector<kep::SlowoTekstu> slowa;
  kep::Odciecia odciecia;
  std::vector<Token> klityczne;
  std::string bledy, klucz, wartosc;
  std::vector<Reading> zlozenie;  // the readings of the compound last looked up
  std::size_t poczatek = 0, kolumna = 0;
  long numer = 1;
  while (poczatek < text.size() && out.size() < naj) {
    const std::string_view reszta = text.substr(poczatek);
    const std::size_t dl = kep::dlugoscwiersza(reszta, true, true);
    const std::size_t znaki = czytnik.czytaj(reszta.substr(0, dl), numer, true, o.markup, kolumna, slowa, bledy);
    bledy.clear();
    kep::kolejno(
        slowa,
        [&](const kep::SlowoTekstu& w) {
          if (kep::pomijany(w.notatka)) return true;
          odczyty(e, a, w, o, klucz, wartosc, zlozenie);
          return !zlozenie.empty();
        },
        [&](const kep::SlowoTekstu& w) {
          if (out.size() >= naj) return;
          Token& t = out.emplace_back();
          t.word = w.jak;
          t.line = static_cast<std::size_t>(numer);
          t.begin = w.zod;
          t.end = w.zdo;
          if (kep::pomijany(w.notatka)) {
            t.skip = w.notatka[0];
            return;
          }
          if (w.rodzaj == kep::Rodzaj::slowo || w.rodzaj == kep::Rodzaj::obce) {
            if (w.czesci > 0)
              t.readings = std::move(zlozenie);
            else
              odczyty(e, a, w, o, klucz, wartosc, t.readings);
            if (t.readings.empty()) {
              // not known: below
            } else {
              // Its clitic tokens, made before they join the tokens, whose
              // growth moves t (not read after that).
              if (o.special_endings) {
                klityki(t, odciecia, klityczne);
                for (Token& c : klityczne)
                  if (out.size() < naj) out.push_back(std::move(c));
              }
              return;
            }
          }
          // A sign, a number, or a word the lexicon does not know: itself
          // its lemma.
          const char* tag = w.rodzaj == kep::Rodzaj::znak ? "interp" : w.rodzaj == kep::Rodzaj::liczba ? "dig" : "ign";
          t.readings.push_back(Reading{w.jak, tag, "", "", 0});
        });
    if (reszta[dl - 1] == '\n') {
      ++numer;
      kolumna = 0;
    } else {
      kolumna += znaki;
    }
    poczatek += dl;
  }
  return out;
}

}  // namespace

const char* version() { return KEP99_VERSION; }

Engine::Engine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Engine::~Engine() = default;

Status Engine::open(const std::string& dir, std::unique_ptr<Engine>& out) {
  out.reset();
  if (dir.empty()) return Status(Code::invalid, "Brak nazwy katalogu bazy");
  auto impl = std::make_unique<Impl>();
  impl->katalog = dir.back() == '/' ? dir : dir + '/';
  Status st = kep::Silnik::otworz(impl->katalog, impl->silnik);
  if (!st.ok()) return st;
  out.reset(new Engine(std::move(impl)));
  return Status();
}

const std::string& Engine::directory() const { return impl_->katalog; }

std::vector<Reading> Engine::analyse_word(std::string_view word, const Options& options) const {
  std::vector<Token> t = tokeny(*impl_, word, options, 1);
  return t.empty() ? std::vector<Reading>() : std::move(t.front().readings);
}

std::vector<Token> Engine::analyse(std::string_view text, const Options& options) const {
  return tokeny(*impl_, text, options, static_cast<std::size_t>(-1));
}

}  // namespace kep99
