#include "common/latin2.h"

#include <array>
#include <cstdint>

namespace kep {

namespace {

// Code points of the Latin-2 bytes 0xA0 to 0xFF, eight a row.
constexpr std::uint16_t kGora[96] = {
    /* A0 */ 0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // NBSP Ą ˘ Ł ¤ Ľ Ś §
    /* A8 */ 0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // ¨ Š Ş Ť Ź SHY Ž Ż
    /* B0 */ 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // ° ą ˛ ł ´ ľ ś ˇ
    /* B8 */ 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // ¸ š ş ť ź ˝ ž ż
    /* C0 */ 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // Ŕ Á Â Ă Ä Ĺ Ć Ç
    /* C8 */ 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // Č É Ę Ë Ě Í Î Ď
    /* D0 */ 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // Đ Ń Ň Ó Ô Ő Ö ×
    /* D8 */ 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // Ř Ů Ú Ű Ü Ý Ţ ß
    /* E0 */ 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // ŕ á â ă ä ĺ ć ç
    /* E8 */ 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // č é ę ë ě í î ď
    /* F0 */ 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // đ ń ň ó ô ő ö ÷
    /* F8 */ 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // ř ů ú ű ü ý ţ ˙
};

// Above the highest code point of the table, no Latin-2 byte.
constexpr char32_t kGranica = 0x02DE;

// Latin-2 byte of each code point below kGranica, -1 for none.
constexpr std::array<std::int16_t, kGranica> kOdwrotna = [] {
  std::array<std::int16_t, kGranica> t{};
  for (char32_t u = 0; u < kGranica; ++u) t[u] = u < 0xA0 ? static_cast<std::int16_t>(u) : -1;
  for (int i = 0; i < 96; ++i) t[kGora[i]] = static_cast<std::int16_t>(0xA0 + i);
  return t;
}();

}  // namespace

char32_t unikod(unsigned char c) { return c < 0xA0 ? c : kGora[c - 0xA0]; }

int zunikodu(char32_t u) { return u < kGranica ? kOdwrotna[u] : -1; }

int utf8znaku(unsigned char c, char* out) {
  const char32_t u = unikod(c);
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  out[0] = static_cast<char>(0xC0 | (u >> 6));
  out[1] = static_cast<char>(0x80 | (u & 0x3F));
  return 2;
}

std::string doutf8(std::string_view latin2) {
  std::string w(latin2.size() * kUtf8Latin2, '\0');
  char* o = w.data();
  for (char c : latin2) {
    if (static_cast<unsigned char>(c) < 0x80)
      *o++ = c;
    else
      o += utf8znaku(static_cast<unsigned char>(c), o);
  }
  w.resize(static_cast<std::size_t>(o - w.data()));
  return w;
}

Utf8Krok utf8bajt(Utf8Stan& s, unsigned char b, char32_t& kod) {
  if (s.brakuje > 0) {
    if (b < s.dolny || b > s.gorny) {
      s = Utf8Stan{};
      return Utf8Krok::Ponow;
    }
    s.kod = (s.kod << 6) | (b & 0x3F);
    s.dolny = 0x80;
    s.gorny = 0xBF;
    if (--s.brakuje > 0) return Utf8Krok::Dalej;
    kod = s.kod;
    s = Utf8Stan{};
    return Utf8Krok::Znak;
  }
  if (b < 0x80) {
    kod = b;
    return Utf8Krok::Znak;
  }
  // The range of the second byte shuts out overlong forms (E0, F0),
  // surrogates (ED) and code points above U+10FFFF (F4).
  if (b >= 0xC2 && b <= 0xDF) {
    s.brakuje = 1;
    s.kod = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    s.brakuje = 2;
    s.kod = b & 0x0F;
    if (b == 0xE0) s.dolny = 0xA0;
    if (b == 0xED) s.gorny = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    s.brakuje = 3;
    s.kod = b & 0x07;
    if (b == 0xF0) s.dolny = 0x90;
    if (b == 0xF4) s.gorny = 0x8F;
  } else {
    return Utf8Krok::Blad;  // a continuation byte, C0, C1 or F5 to FF
  }
  return Utf8Krok::Dalej;
}

std::string zutf8(std::string_view utf8, Utf8Raport* raport, char zamiast) {
  Utf8Raport r;
  std::string w;
  w.reserve(utf8.size());
  auto zly = [&](std::size_t gdzie, std::size_t& licznik) {
    ++licznik;
    if (r.pierwszy == std::string_view::npos) r.pierwszy = gdzie;
    w += zamiast;
  };
  utf8kolejno(utf8, [&](std::size_t od, std::size_t, char32_t kod) {
    if (kod == kBlednyUtf8) {
      zly(od, r.bledne);
      return;
    }
    const int l = zunikodu(kod);
    if (l < 0)
      zly(od, r.obce);
    else
      w += static_cast<char>(l);
  });
  if (raport != nullptr) *raport = r;
  return w;
}

}  // namespace kep
