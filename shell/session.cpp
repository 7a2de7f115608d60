#include "shell/session.h"

#include "base/generation.h"

#include "analysis/engine.h"
#include "base/generation.h"
#include "base/record_store.h"
#include "common/console.h"
#include "shell/state.h"
#include "dictionary/resident_dictionary.h"
#include "shell/startup.h"

namespace kep {

namespace {

// The dialogue of the analyser's "a" on the console, and the "-" of a
// proposal that the file analysis collects with proposals on.
class RozmowaKonsoli : public Rozmowa {
 public:
  explicit RozmowaKonsoli(Sesja& s) : s_(s) {}

  void pokaz(const char* haslo, const Rekord& r) override {
    pisz("\n%20s  ", haslo);
    pisz("%10s  ", r.key());
    pisz("%-10s  ", r.desc());
    pisz("%10s  ", r.lemma());
  }
  // A piece beginning with a newline or "y"; the end of input counts as a
  // newline.
  char odpowiedz() override {
    char linia[10];
    for (;;) {
      if (!czytaj(linia, sizeof linia)) return '\n';
      if (linia[0] == '\n' || linia[0] == 'y') return linia[0];
    }
  }
  void przyjeta(bool zapis) override { pisz(zapis ? "OK\n" : "Pisanie zabronione !\n"); }
  bool dodaj(const char* haslo, const char* opis) override {
    Zapis& z = s_.zapis();
    return z.zglos(z.dodaj(haslo, opis));
  }
  void minus() override { pisz("-"); }

 private:
  Sesja& s_;
};

}  // namespace

Sesja::Sesja() : rozmowa_(std::make_unique<RozmowaKonsoli>(*this)) {}

Sesja::~Sesja() {
  zamknijbaze();
  // A command that ended on its way (a terminating signal) may leave its
  // streams open; the session's end closes them.
  for (std::FILE** f : {&Infile, &wynfile, &brakfile}) {
    if (*f != nullptr) std::fclose(*f);
    *f = nullptr;
  }
}

Zapis& Sesja::zapis() {
  if (zapis_ == nullptr) {
    zapis_ = std::make_unique<Zapis>(gdzieslow, gdzieslowbak, piszzgloszenie);
    zapis_->przedzapisem([] { uporzadkuj(katbaza, piszzgloszenie); });
  }
  zapis_->wsadowy(batch != 0);
  return *zapis_;
}

Status Sesja::otworzbaze() {
  zamknijbaze();
  Status st = Silnik::otworz(katbaza, silnik_, false);
  if (!st.ok()) return st;
  analiza_ = std::make_unique<Analiza>(silnik_->baza(), silnik_->slownik());
  zapis().wyszukiwanie(&silnik_->slownikdozmiany());
  return st;
}

Analiza& Sesja::analiza() {
  Analiza& a = *analiza_;
  Zapis& z = zapis();
  a.sspec = sspec;
  a.infi = Infi;
  a.bezslow = bezslow;
  a.nowe = z.zmieniony() ? 1 : 0;
  a.tablica = &z.tablica();
  a.rozmowa = rozmowa_.get();
  a.slowonly = tylkowlasne == 1 ? 1 : 0;
  return a;
}

void Sesja::zamknijbaze() {
  if (zapis_ != nullptr) {
    zapis_->porzuc();
    zapis_->wyszukiwanie(nullptr);
  }
  analiza_.reset();
  silnik_.reset();
}

}  // namespace kep
