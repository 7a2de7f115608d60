// The public API (include/kep99/kep99.h) over the engine: kep99::Engine is
// a Silnik; analyse reads the text as the token filter reads it.
#include "kep99/kep99.h"

#include <string>
#include <unordered_map>

#include "analysis/engine.h"
#include "analysis/tokens.h"
#include "common/latin2.h"

#ifndef KEP99_VERSION
#error "KEP99_VERSION is given by the build (the project's version in CMakeLists.txt)"
#endif

namespace kep99 {

struct Engine::Impl {
  std::unique_ptr<kep::Silnik> silnik;
  std::string katalog;
};

namespace {

// Words analysed in one call, kept for their next occurrence in the same
// text; at most this many.
constexpr std::size_t kZapamietane = 1 << 16;

void odczytaj(const kep::Silnik& s, const kep::Analiza& a, std::vector<Reading>& out) {
  out.clear();
  out.reserve(static_cast<std::size_t>(a.ilewyn));
  for (int i = 0; i < a.ilewyn; ++i) {
    const kep::Interpretacja& w = a.wynik[i];
    out.push_back(Reading{kep::doutf8(w.haslo), kep::doutf8(s.tag(w.gram)), kep::doutf8(w.desc),
                          kep::doutf8(w.split), w.mark});
  }
}

// The words of text, each line on its own, with their readings; at most
// `naj` of them.
std::vector<Token> tokeny(const kep::Silnik& s, std::string_view text, const Options& o, std::size_t naj) {
  std::vector<Token> out;
  kep::Analiza a = s.analiza(o.special_endings, o.proposals);
  kep::CzytnikWierszy czytnik;
  std::vector<kep::SlowoTekstu> slowa;
  std::string bledy;
  std::unordered_map<std::string, std::vector<Reading>> znane;
  std::size_t poczatek = 0;
  long numer = 1;
  while (poczatek < text.size() && out.size() < naj) {
    const std::string_view reszta = text.substr(poczatek);
    const std::size_t dl = kep::dlugoscwiersza(reszta, true, true);
    czytnik.czytaj(reszta.substr(0, dl), numer, true, slowa, bledy);
    bledy.clear();
    for (const kep::SlowoTekstu& w : slowa) {
      if (out.size() >= naj) break;
      Token t;
      t.word = w.jak;
      t.line = static_cast<std::size_t>(numer);
      t.begin = poczatek + w.od;
      t.end = poczatek + w.do_;
      if (kep::pomijany(w.notatka)) {
        t.skip = w.notatka[0];
      } else {
        const auto it = znane.find(w.slowo);
        if (it != znane.end()) {
          t.readings = it->second;
        } else {
          kep::analizujslowo(a, w.slowo);
          odczytaj(s, a, t.readings);
          if (znane.size() < kZapamietane) znane.emplace(w.slowo, t.readings);
        }
      }
      out.push_back(std::move(t));
    }
    if (reszta[dl - 1] == '\n') ++numer;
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
  std::vector<Token> t = tokeny(*impl_->silnik, word, options, 1);
  return t.empty() ? std::vector<Reading>() : std::move(t.front().readings);
}

std::vector<Token> Engine::analyse(std::string_view text, const Options& options) const {
  return tokeny(*impl_->silnik, text, options, static_cast<std::size_t>(-1));
}

}  // namespace kep99
