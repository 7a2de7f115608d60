#include "shell/batch_encoding.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/tokens.h"
#include "analysis/word_reader.h"
#include "common/latin2.h"

namespace kep {

namespace {

constexpr std::size_t kBlok = 64 * 1024;  // one read of the text, one buffer of a stream

struct Czytanie {
  std::FILE* surowy;
  std::function<void(const std::string&)> zglos;
  Utf8Stan stan;
  ZnakiWiersza znaki;
  long wiersz = 1;
  bool koniec = false, blad = false;
  std::vector<char> wejscie = std::vector<char>(kBlok);
  std::string gotowe;  // decoded, not yet handed on from od
  std::size_t od = 0;
  std::string bledy;
};

// The Latin-2 byte that stands for code point kod (kBlednyUtf8: a malformed
// sequence), its report noted.
char znak(Czytanie& c, char32_t kod) {
  if (kod == kBlednyUtf8) {
    c.znaki.bledny();
    return '?';
  }
  const int l = zunikodu(kod);
  if (l >= 0) return static_cast<char>(l);
  c.znaki.obcy(kod);
  return odstep(kod) ? ' ' : '?';
}

void dodaj(Czytanie& c, char32_t kod) {
  c.gotowe += znak(c, kod);
  if (kod != '\n') return;
  c.znaki.zglos(c.wiersz, c.bledy);
  ++c.wiersz;
}

// Decodes the next block of the text into c.gotowe.
void dolicz(Czytanie& c) {
  const std::size_t n = std::fread(c.wejscie.data(), 1, c.wejscie.size(), c.surowy);
  if (n == 0) {
    c.koniec = true;
    c.blad = std::ferror(c.surowy) != 0;
    if (c.stan.brakuje > 0) {
      c.stan = Utf8Stan{};
      dodaj(c, kBlednyUtf8);
    }
    c.znaki.zglos(c.wiersz, c.bledy);
  }
  utf8kawalek(c.stan, std::string_view(c.wejscie.data(), n),
              [&c](std::size_t, std::size_t, char32_t kod) { dodaj(c, kod); });
  if (c.bledy.empty()) return;
  c.zglos(c.bledy);
  c.bledy.clear();
}

ssize_t czytaj(void* cookie, char* buf, std::size_t size) {
  Czytanie& c = *static_cast<Czytanie*>(cookie);
  while (c.od == c.gotowe.size() && !c.koniec) {
    c.gotowe.clear();
    c.od = 0;
    dolicz(c);
  }
  const std::size_t n = std::min(size, c.gotowe.size() - c.od);
  if (n == 0 && c.blad) return -1;
  std::memcpy(buf, c.gotowe.data() + c.od, n);
  c.od += n;
  return static_cast<ssize_t>(n);
}

int zamknijczytanie(void* cookie) {
  std::unique_ptr<Czytanie> c(static_cast<Czytanie*>(cookie));
  return std::fclose(c->surowy) == 0 ? 0 : EOF;
}

ssize_t piszdo(void* cookie, const char* buf, std::size_t size) {
  std::FILE* const surowy = static_cast<std::FILE*>(cookie);
  const std::string u = doutf8(std::string_view(buf, size));
  // A write cut short is an error of the stream, as the function is to say it.
  return std::fwrite(u.data(), 1, u.size(), surowy) == u.size() ? static_cast<ssize_t>(size) : 0;
}

int zamknijpisanie(void* cookie) { return std::fclose(static_cast<std::FILE*>(cookie)) == 0 ? 0 : EOF; }

// The stream gets a buffer of a block, so that its functions run once a block.
std::FILE* zbuforem(std::FILE* f) {
  if (f != nullptr) std::setvbuf(f, nullptr, _IOFBF, kBlok);
  return f;
}

}  // namespace

std::FILE* czytajutf8(std::FILE* surowy, std::function<void(const std::string&)> zglos) {
  auto c = std::make_unique<Czytanie>();
  c->surowy = surowy;
  c->zglos = std::move(zglos);
  std::FILE* const f = fopencookie(c.get(), "r", cookie_io_functions_t{czytaj, nullptr, nullptr, zamknijczytanie});
  if (f != nullptr) c.release();
  return zbuforem(f);
}

std::FILE* piszutf8(std::FILE* surowy) {
  return zbuforem(fopencookie(surowy, "w", cookie_io_functions_t{nullptr, piszdo, nullptr, zamknijpisanie}));
}

int wygladanautf8(int fd) {
  std::vector<char> probka(kProbka);
  ssize_t n;
  do {
    n = pread(fd, probka.data(), probka.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return 0;
  const std::string_view s(probka.data(), static_cast<std::size_t>(n));
  bool poprawny = true, polskie = false;
  utf8kolejno(s, [&](std::size_t od, std::size_t koniec, char32_t kod) {
    if (kod == kBlednyUtf8) {
      // A sequence that the end of a full sample cut may go on after it.
      if (!(koniec == s.size() && s.size() == kProbka && koniec - od < 4)) poprawny = false;
      return;
    }
    const int l = kod >= 0x80 ? zunikodu(kod) : -1;
    if (l > 0 && malalitera(l) != 0) polskie = true;
  });
  return poprawny && polskie ? 1 : 0;
}

}  // namespace kep
