/*
 * Writes and reads the binary table of spellings. The encoder gathers texts, spelling rules and
 * pairs once each and refers to them by offset or index, so a reading is three 32-bit words; only
 * when the table is written are the keys hashed into slots. The reader checks the header and total
 * size once, then finds a key by probing slots and rebuilding the spelling of the first reading.
 * No key is stored: both sides derive it from a spelling, so they must share the same folding and
 * hash.
 */
#include "base/spelling_table.h"

#include <cstring>
#include <limits>

#include "common/bytes.h"
#include "common/latin2.h"

namespace kep {

namespace {

constexpr unsigned char kMagia[8] = {'K', 'E', 'P', '9', '9', 'P', 'I', 'S'};
constexpr std::uint32_t kWersja = 1;
constexpr std::size_t kGlowa = 48;
constexpr std::size_t kSlot = 8, kOdczyt = 12, kZLematu = 8, kPara = 8;
// Shares a word with the index of the spelling rule, so every use of that index must mask this bit
// off first.
constexpr std::uint32_t kOstatni = 0x80000000u;
constexpr std::uint32_t kCala = 1;

// Whether the spelling p, in lower case without its hyphens, is k.
bool tenklucz(std::string_view p, std::string_view k) {
  // Compares as it folds, so no string is built for a lookup. The final length test refuses a
  // spelling that gives only the beginning of k.
  std::size_t j = 0;
  for (char c : p) {
    if (c == '-') continue;
    if (j >= k.size() || static_cast<char>(malylatin2(static_cast<unsigned char>(c))) != k[j]) return false;
    ++j;
  }
  return j == k.size();
}

// The spelling that the lemma l gives with ciete characters cut off and
// the text reszta put in their place, into bufor; false when it cannot.
bool zlozpisownie(std::string_view l, std::uint32_t ciete, std::string_view reszta, char (&bufor)[256],
                  std::string_view& wynik) {
  if (ciete > l.size()) return false;
  const std::size_t zostaje = l.size() - ciete;
  // A lemma and a replacement text may each have 255 characters, so their sum can pass the 256 of
  // the buffer even when both are valid texts.
  if (zostaje + reszta.size() > sizeof bufor) return false;
  std::memcpy(bufor, l.data(), zostaje);
  std::memcpy(bufor + zostaje, reszta.data(), reszta.size());
  wynik = std::string_view(bufor, zostaje + reszta.size());
  return true;
}

}  // namespace

std::string kluczspelling(std::string_view pisownia) {
  std::string k;
  k.reserve(pisownia.size());
  for (char c : pisownia)
    if (c != '-') k += static_cast<char>(malylatin2(static_cast<unsigned char>(c)));
  return k;
}

std::uint32_t hashpisowni(std::string_view klucz) {
  std::uint32_t h = 2166136261u;
  for (char c : klucz) {
    // The cast keeps letters above 127 from being sign-extended, which would change the hash where
    // char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

std::uint32_t KoderPisowni::tekst(std::string_view t) {
  // The length is stored in one byte. Spellings and lemmas over 255 are refused before they get
  // here, so only a code or gram can be cut.
  if (t.size() > 255) t = t.substr(0, 255);
  if (const auto it = gdzie_.find(t); it != gdzie_.end()) return it->second;
  const auto p = static_cast<std::uint32_t>(teksty_.size());
  gdzie_.emplace(std::string(t), p);
  teksty_.push_back(static_cast<unsigned char>(t.size()));
  teksty_.insert(teksty_.end(), t.begin(), t.end());
  return p;
}

void KoderPisowni::zamknijklucz() {
  const std::uint32_t r = static_cast<std::uint32_t>(odczyty_.size() / kOdczyt);
  // A key that received no reading is dropped here, as no last reading exists to carry the end
  // mark.
  if (otwarty_ && r > pierwszy_) {
    unsigned char* ost = odczyty_.data() + kOdczyt * (r - 1) + 4;
    put32(ost, get32(ost) | kOstatni);
    klucze_.emplace_back(pierwszy_, hashpisowni(klucz_));
  }
  otwarty_ = false;
}

void KoderPisowni::klucz(std::string_view k) {
  zamknijklucz();
  klucz_.assign(k);
  // With an empty or overlong key nothing is open, and the readings that follow are ignored until
  // the next key.
  otwarty_ = !k.empty() && k.size() <= 255;
  pierwszy_ = static_cast<std::uint32_t>(odczyty_.size() / kOdczyt);
}

void KoderPisowni::odczyt(std::string_view pisownia, std::string_view lemat, std::string_view kod,
                          std::string_view gram) {
  if (!otwarty_ || pisownia.size() > 255 || lemat.size() > 255 || !tenklucz(pisownia, klucz_)) return;
  // The common beginning is compared byte for byte, case included: lemma "Polska" and spelling
  // "Polski" share 5 characters, giving 1 cut and "i", while "po" and "PO" share none, giving 2
  // cut and "PO".
  std::size_t p = 0;
  while (p < lemat.size() && p < pisownia.size() && lemat[p] == pisownia[p]) ++p;
  // Equal texts have one offset, so this packed number (cut in the high half, offset in the low)
  // is equal exactly when the two rules are.
  const std::uint64_t zl = static_cast<std::uint64_t>(lemat.size() - p) << 32 | tekst(pisownia.substr(p));
  const auto [z, nowyz] = zlematu_.try_emplace(zl, static_cast<std::uint32_t>(zlematuw_.size()));
  if (nowyz) zlematuw_.emplace_back(static_cast<std::uint32_t>(zl >> 32), static_cast<std::uint32_t>(zl));
  const std::uint64_t pk = static_cast<std::uint64_t>(tekst(kod)) << 32 | tekst(gram);
  const auto [q, nowyp] = par_.try_emplace(pk, static_cast<std::uint32_t>(parw_.size()));
  if (nowyp) parw_.emplace_back(static_cast<std::uint32_t>(pk >> 32), static_cast<std::uint32_t>(pk));
  unsigned char w[kOdczyt];
  put32(w, tekst(lemat));
  put32(w + 4, z->second);
  put32(w + 8, q->second);
  odczyty_.insert(odczyty_.end(), w, w + kOdczyt);
}

void KoderPisowni::wypisz(bool calosc, const std::function<void(const unsigned char*, std::size_t)>& pisz) {
  zamknijklucz();
  // What finds texts again is no longer needed: freed before the slots are
  // made.
  gdzie_ = decltype(gdzie_)();
  zlematu_ = decltype(zlematu_)();
  par_ = decltype(par_)();
  // Keeps the slots at most three quarters full, so probing always meets an empty one. Three keys
  // need s * 3 to reach 16: 2 and 4 are too small, 8 is taken.
  std::uint64_t s = 2;
  while (s * 3 < static_cast<std::uint64_t>(klucze_.size()) * 4 + 4) s <<= 1;
  // The key of a key's first reading, as the reader makes it.
  auto kluczod = [this](std::uint32_t i, std::string& k) {
    const unsigned char* w = odczyty_.data() + kOdczyt * i;
    const auto [ciete, reszta] = zlematuw_[get32(w + 4) & ~kOstatni];
    auto t = [this](std::uint32_t p) {
      return std::string_view(reinterpret_cast<const char*>(teksty_.data() + p + 1), teksty_[p]);
    };
    char bufor[256];
    std::string_view p;
    // The result needs no test: odczyt admitted only spellings of at most 255 characters, which
    // fit the buffer.
    zlozpisownie(t(get32(w)), ciete, t(reszta), bufor, p);
    k = kluczspelling(p);
  };
  std::vector<unsigned char> sloty(kSlot * s, 0);
  std::size_t k = 0;
  std::string a, b;
  for (const auto& [pierwszy, h] : klucze_) {
    std::uint64_t i = h & (s - 1);
    bool jest = false;
    for (;; i = (i + 1) & (s - 1)) {
      const unsigned char* sl = sloty.data() + kSlot * i;
      if (get32(sl) == 0) break;
      // Keys are rebuilt only when the full hashes agree; a different key with the same hash still
      // moves on to the next slot.
      if (get32(sl + 4) != h) continue;
      kluczod(get32(sl) - 1, a);
      kluczod(pierwszy, b);
      if (a == b) {
        jest = true;  // a key given again: its first readings stay
        break;
      }
    }
    if (jest) continue;
    put32(sloty.data() + kSlot * i, pierwszy + 1);
    put32(sloty.data() + kSlot * i + 4, h);
    ++k;
  }
  klucze_ = decltype(klucze_)();

  unsigned char g[kGlowa] = {};
  std::memcpy(g, kMagia, sizeof kMagia);
  put32(g + 8, kWersja);
  // Counts the filled slots, not the keys given. Readings of a repeated key stay in the table and
  // in its reading count, but no slot leads to them.
  put32(g + 12, static_cast<std::uint32_t>(k));
  put32(g + 16, static_cast<std::uint32_t>(s));
  put32(g + 20, static_cast<std::uint32_t>(odczyty_.size() / kOdczyt));
  put32(g + 24, static_cast<std::uint32_t>(zlematuw_.size()));
  put32(g + 28, static_cast<std::uint32_t>(parw_.size()));
  put32(g + 32, static_cast<std::uint32_t>(teksty_.size()));
  put32(g + 36, calosc ? kCala : 0);
  put32(g + 40, crc32(g, 40));
  pisz(g, sizeof g);
  // Each part written, then freed.
  auto dopisz = [&](std::vector<unsigned char>& v) {
    if (!v.empty()) pisz(v.data(), v.size());
    // Assigning a new vector releases the memory, which clear() would keep as capacity.
    v = std::vector<unsigned char>();
  };
  dopisz(sloty);
  dopisz(odczyty_);
  unsigned char blok[8 * 1024];
  for (const auto* z : {&zlematuw_, &parw_}) {
    std::size_t n = 0;
    for (const auto& [x, y] : *z) {
      put32(blok + n, x);
      put32(blok + n + 4, y);
      n += 8;
      // The block size is a multiple of 8, so the fill position meets it exactly.
      if (n == sizeof blok) {
        pisz(blok, n);
        n = 0;
      }
    }
    if (n > 0) pisz(blok, n);
  }
  dopisz(teksty_);
}

std::vector<unsigned char> KoderPisowni::bajty(bool calosc) {
  std::vector<unsigned char> out;
  // Writing empties the keys, readings and texts, so an encoder gives its table once.
  wypisz(calosc, [&out](const unsigned char* p, std::size_t n) { out.insert(out.end(), p, p + n); });
  return out;
}

std::vector<unsigned char> kodujpisownie(const std::vector<HasloPisowni>& hasla, bool calosc) {
  KoderPisowni k;
  for (const HasloPisowni& h : hasla) {
    k.klucz(h.klucz);
    for (const OdczytPisowni& o : h.odczyty) k.odczyt(o.pisownia, o.lemat, o.kod, o.gram);
  }
  return k.bajty(calosc);
}

bool Pisownia::otworz(int fd) {
  // Records of one byte make rekordy() the size of the file in bytes.
  if (!mapa_.mapuj(fd, 1, std::numeric_limits<std::size_t>::max())) return false;
  return sprawdz();
}

bool Pisownia::wez(std::vector<unsigned char> bajty) {
  mapa_.wez(std::move(bajty), 1);
  return sprawdz();
}

bool Pisownia::sprawdz() {
  klucze_ = 0;
  cala_ = false;
  const unsigned char* p = mapa_.dane();
  const std::size_t n = mapa_.rekordy();
  const bool dobra = [&] {
    if (n < kGlowa || std::memcmp(p, kMagia, sizeof kMagia) != 0 || get32(p + 8) != kWersja) return false;
    if (get32(p + 40) != crc32(p, 40) || get32(p + 44) != 0) return false;
    const std::uint64_t k = get32(p + 12), s = get32(p + 16), r = get32(p + 20), zl = get32(p + 24),
                        c = get32(p + 28), t = get32(p + 32);
    if (s < 2 || (s & (s - 1)) != 0 || k >= s || (get32(p + 36) & ~kCala) != 0) return false;
    // The counts are 64-bit here, so even the largest 32-bit values cannot wrap the sum round to
    // match n.
    if (kGlowa + kSlot * s + kOdczyt * r + kZLematu * zl + kPara * c + t != n) return false;
    klucze_ = static_cast<std::uint32_t>(k);
    ileslotow_ = static_cast<std::uint32_t>(s);
    ileodczytow_ = static_cast<std::uint32_t>(r);
    ilezlematu_ = static_cast<std::uint32_t>(zl);
    ilepar_ = static_cast<std::uint32_t>(c);
    dlteksow_ = static_cast<std::uint32_t>(t);
    cala_ = (get32(p + 36) & kCala) != 0;
    sloty_ = p + kGlowa;
    odczyty_ = sloty_ + kSlot * s;
    zlematu_ = odczyty_ + kOdczyt * r;
    pary_ = zlematu_ + kZLematu * zl;
    teksty_ = pary_ + kPara * c;
    return true;
  }();
  if (!dobra) {
    klucze_ = 0;
    cala_ = false;
    mapa_.zamknij();
  }
  return dobra;
}

bool Pisownia::tekst(std::uint32_t p, std::string_view& t) const {
  if (p >= dlteksow_) return false;
  const std::uint32_t dl = teksty_[p];
  // The first test makes p at most dlteksow_ - 1, so the subtraction cannot wrap. With 10 bytes of
  // texts and p = 7, two bytes follow the length, and a length of 3 is refused.
  if (dl > dlteksow_ - p - 1) return false;
  t = std::string_view(reinterpret_cast<const char*>(teksty_ + p + 1), dl);
  return true;
}

bool Pisownia::pisownia(std::uint32_t i, char (&bufor)[256], std::string_view& lemat, std::string_view& wynik) const {
  if (i >= ileodczytow_) return false;
  const unsigned char* w = odczyty_ + kOdczyt * static_cast<std::size_t>(i);
  const std::uint32_t z = get32(w + 4) & ~kOstatni;
  if (z >= ilezlematu_ || !tekst(get32(w), lemat)) return false;
  const unsigned char* e = zlematu_ + kZLematu * static_cast<std::size_t>(z);
  std::string_view reszta;
  // The lemma points into the table, but the result points into bufor and lasts only until the
  // next spelling is made there.
  return tekst(get32(e + 4), reszta) && zlozpisownie(lemat, get32(e), reszta, bufor, wynik);
}

bool Pisownia::znajdz(std::string_view klucz, std::uint32_t& pierwszy) const {
  if (klucze_ == 0) return false;
  const std::uint32_t h = hashpisowni(klucz);
  std::uint32_t i = h & (ileslotow_ - 1);
  char bufor[256];
  // The count of probes ends the search even in a damaged table with no empty slot.
  for (std::uint32_t proby = 0; proby < ileslotow_; ++proby, i = (i + 1) & (ileslotow_ - 1)) {
    const unsigned char* sl = sloty_ + kSlot * static_cast<std::size_t>(i);
    const std::uint32_t v = get32(sl);
    if (v == 0) return false;
    if (get32(sl + 4) != h) continue;
    std::string_view lemat, p;
    if (pisownia(v - 1, bufor, lemat, p) && tenklucz(p, klucz)) {
      pierwszy = v - 1;
      return true;
    }
  }
  return false;
}

bool Pisownia::odczyt(std::uint32_t i, Odczyt& o, char (&bufor)[256], bool& ostatni) const {
  // Set before the range test so that the loop in szukaj ends when i runs past the readings.
  ostatni = true;
  if (i >= ileodczytow_) return false;
  const unsigned char* w = odczyty_ + kOdczyt * static_cast<std::size_t>(i);
  // Taken before the remaining checks, so a damaged reading is skipped and the walk still goes on
  // to the others of its key.
  ostatni = (get32(w + 4) & kOstatni) != 0;
  const std::uint32_t q = get32(w + 8);
  if (q >= ilepar_ || !pisownia(i, bufor, o.lemat, o.pisownia)) return false;
  const unsigned char* e = pary_ + kPara * static_cast<std::size_t>(q);
  return tekst(get32(e), o.kod) && tekst(get32(e + 4), o.gram);
}

}  // namespace kep
