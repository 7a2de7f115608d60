/*
 * Turns the split strings of interpretations into clitic pieces and finds those pieces in the
 * written word. klityki parses a split against a fixed table, and both users build on it:
 * odsiejklityki drops or rewrites entries of wynik with the verdict of przedklityka, and Odciecia
 * collects the pieces of distinct splits. The distances from the word's end that Odciecia computes
 * are what litery takes to give byte ranges.
 */
#include "analysis/clitics.h"

#include <cstring>

#include "analysis/engine.h"
#include "analysis/word_reader.h"
#include "common/latin2.h"
#include "common/text.h"

namespace kep {

namespace {

// Columns: as cut (ISO-8859-2), UTF-8, letters; headword, tag; personal.
constexpr Klityka kBy = {"by", "by", 2, "by", "qub", false};
// przedklityka reads the number at offset 5 of these tags, so each must keep "aglt:" before "sg"
// or "pl". The count is of letters, not bytes.
constexpr Klityka kOsobowe[] = {
    {"m", "m", 1, "by\xE6", "aglt:sg:pri:imperf:nwok", true},                        // m: zrobiłam
    {"em", "em", 2, "by\xE6", "aglt:sg:pri:imperf:wok", true},                       // byłem
    {"\xB6", "\xC5\x9B", 1, "by\xE6", "aglt:sg:sec:imperf:nwok", true},              // ś: byłaś
    {"e\xB6", "e\xC5\x9B", 2, "by\xE6", "aglt:sg:sec:imperf:wok", true},             // eś: byłeś
    {"\xB6my", "\xC5\x9Bmy", 3, "by\xE6", "aglt:pl:pri:imperf:nwok", true},          // śmy: byliśmy
    {"e\xB6my", "e\xC5\x9Bmy", 4, "by\xE6", "aglt:pl:pri:imperf:wok", true},         // eśmy: nieśliśmy
    {"\xB6" "cie", "\xC5\x9B" "cie", 4, "by\xE6", "aglt:pl:sec:imperf:nwok", true},  // ście: byliście
    {"e\xB6" "cie", "e\xC5\x9B" "cie", 5, "by\xE6", "aglt:pl:sec:imperf:wok", true}, // eście: nieśliście
};

const Klityka* osobowa(std::string_view s, bool utf8) {
  for (const Klityka& k : kOsobowe)
    if (s == (utf8 ? k.utf8 : k.tekst)) return &k;
  return nullptr;
}

// Whether tag is a past form ("verb:praet:..." as the full lexicon writes
// it, or "praet:..."), and its number ("sg", "pl") when it is.
bool przeszla(std::string_view tag, std::string_view& liczba) {
  // The prefix is optional: "verb:praet:sg:..." and "praet:sg:..." both give "sg". The number is a
  // view into the caller's tag.
  if (tag.substr(0, 5) == "verb:") tag.remove_prefix(5);
  if (tag.substr(0, 6) != "praet:") return false;
  liczba = tag.substr(6, 2);
  return true;
}

}  // namespace

int klityki(std::string_view split, bool utf8, const Klityka* (&out)[2]) {
  int n = 0;
  bool inne = false;
  bool zle = false;
  while (!split.empty()) {
    if (split[0] == '*') split.remove_prefix(1);
    const std::size_t g = split.find('*');
    const std::string_view c = split.substr(0, g);
    split.remove_prefix(g == std::string_view::npos ? split.size() : g);
    const Klityka* o = osobowa(c, utf8);
    const bool by = c.substr(0, 2) == "by";
    // "by" may carry its ending in the same piece: "bym" stores kBy here and leaves o on "m" for
    // the step below, while a bare "by" leaves o null.
    if (by && (c.size() == 2 || (o = osobowa(c.substr(2), utf8)) != nullptr)) {
      if (n != 0) zle = true;
      else out[n++] = &kBy;
    } else if (o == nullptr) {
      inne = true;
      continue;
    }
    if (o == nullptr) continue;
    if (n == 2 || (n == 1 && out[0]->osobowa)) zle = true;
    else out[n++] = o;
  }
  if (n == 0) return 0;
  // An unknown piece spoils the split just when a clitic was found beside it; with none found the
  // result is already 0. A wrong order, as in "*m*by", or a repeated piece also gives -1.
  return inne || zle ? -1 : n;
}

bool przedklityka(std::string_view tag, std::string_view forma, const Klityka* const* k, int n) {
  if (n < 1 || n > 2) return false;
  const Klityka* osobowa = k[n - 1]->osobowa ? k[n - 1] : nullptr;
  std::string_view liczba;
  // "by" alone fits either number, but an ending must agree: "sg" of the past form against "sg" in
  // "aglt:sg:pri:...".
  if (przeszla(tag, liczba)) return osobowa == nullptr || liczba == std::string_view(osobowa->tag).substr(5, 2);
  return n == 1 && osobowa != nullptr && tag.substr(0, 4) == "comp" && (tag.size() == 4 || tag[4] == ':') &&
         forma.size() > 2 && forma.substr(forma.size() - 2) == "by";
}

void odsiejklityki(const Silnik& s, Analiza& a) {
  std::string zapas;
  // Kept entries are packed to the front in place; zostaje never passes i, so no unread entry is
  // overwritten.
  int zostaje = 0;
  for (int i = 0; i < a.ilewyn; ++i) {
    Interpretacja w = a.wynik[static_cast<std::size_t>(i)];
    const Klityka* k[2];
    const int n = klityki(w.split, false, k);
    if (n < 0 || (n > 0 && !przedklityka(s.tag(w, zapas), w.form, k, n))) continue;
    if (n > 0) {
      char split[kSplit] = "";
      std::size_t dl = 0;
      for (int j = 0; j < n; ++j) {
        const std::size_t t = std::strlen(k[j]->tekst);
        if (dl + 1 + t >= sizeof split) break;
        split[dl++] = '*';
        std::memcpy(split + dl, k[j]->tekst, t);
        dl += t;
      }
      split[dl] = '\0';
      strcopy(split, w.split);
    }
    // Compared after the rewriting, since "*bym" and "*by*m" become equal only then.
    bool bylo = false;
    for (int j = 0; j < zostaje && !bylo; ++j) {
      const Interpretacja& v = a.wynik[static_cast<std::size_t>(j)];
      bylo = std::strcmp(v.haslo, w.haslo) == 0 && std::strcmp(v.desc, w.desc) == 0 &&
             std::strcmp(v.gram, w.gram) == 0 && std::strcmp(v.split, w.split) == 0 && v.naj == w.naj;
    }
    if (!bylo) a.wynik[static_cast<std::size_t>(zostaje++)] = w;
  }
  a.ilewyn = zostaje;
}

void Odciecia::dodaj(std::string_view split, bool utf8) {
  if (split.empty() || iles_ == kFormy) return;
  for (int i = 0; i < iles_; ++i)
    if (splity_[i] == split) return;
  const Klityka* k[2];
  const int n = klityki(split, utf8, k);
  if (n <= 0 || ile_ + n > 2 * kFormy) return;
  splity_[iles_++] = split;
  int odkonca = 0;
  for (int j = 0; j < n; ++j) odkonca += k[j]->litery;
  // For "*by*m" the total is 3: "by" starts 3 letters from the end, and taking off its 2 leaves 1
  // for "m".
  for (int j = 0; j < n; ++j) {
    kawalki_[ile_++] = Kawalek{k[j], odkonca, split};
    odkonca -= k[j]->litery;
  }
}

void litery(std::string_view jak, bool utf8, int odkonca, int ile, std::size_t& od, std::size_t& do_) {
  // Where each letter begins and ends, kept for the last odkonca of them.
  constexpr int kOstatnie = 8;
  // Ring buffers: letter i goes to slot i % 8, so the last eight survive. The longest pair in the
  // table, "by" and "eście", needs seven.
  std::size_t pocz[kOstatnie], kon[kOstatnie];
  int n = 0;
  auto litera = [&](std::size_t p, std::size_t k) {
    pocz[n % kOstatnie] = p;
    kon[n % kOstatnie] = k;
    ++n;
  };
  if (utf8) {
    utf8kolejno(jak, [&](std::size_t p, std::size_t k, char32_t kod) {
      const int l = kod == kBlednyUtf8 ? -1 : zunikodu(kod);
      if (l > 0 && malalitera(l) != 0) litera(p, k);
    });
  } else {
    for (std::size_t p = 0; p < jak.size(); ++p)
      if (malalitera(static_cast<unsigned char>(jak[p])) != 0) litera(p, p + 1);
  }
  od = do_ = jak.size();
  if (odkonca < 1 || odkonca > kOstatnie || ile < 1 || ile > odkonca || n < odkonca) return;
  // In "zrobiłbym", with nine letters, odkonca 3 and ile 2 pick letters 6 and 7 counted from 0,
  // which is "by".
  od = pocz[(n - odkonca) % kOstatnie];
  do_ = kon[(n - odkonca + ile - 1) % kOstatnie];
}

}  // namespace kep
