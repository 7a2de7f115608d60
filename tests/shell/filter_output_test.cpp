// The fields of the token filter's output, through the real binary over
// the sample base: every control byte a word or a tag can hold comes out
// escaped (TSV: \t \n \r \\ and \xHH; JSON: \uXXXX), in either encoding,
// and reads back to the bytes of the text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string czytaj(const fs::path& p) { return kep::test::readfile(p.string()); }
void zapisz(const fs::path& p, const std::string& bytes) { kep::test::writefile(p.string(), bytes); }

std::vector<std::string> linie(const std::string& s) {
  std::vector<std::string> v;
  std::size_t b = 0;
  for (std::size_t n; (n = s.find('\n', b)) != std::string::npos; b = n + 1) v.push_back(s.substr(b, n - b));
  return v;
}

std::vector<std::string> kolumny(const std::string& l) {
  std::vector<std::string> v(1);
  for (char c : l) {
    if (c == '\t')
      v.emplace_back();
    else
      v.back() += c;
  }
  return v;
}

// A TSV field read back; fails the test on an escape it does not know.
std::string odslon(const std::string& f) {
  std::string s;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '\\') {
      s += f[i];
      continue;
    }
    const char e = i + 1 < f.size() ? f[++i] : '\0';
    if (e == 't' || e == 'n' || e == 'r' || e == '\\') {
      s += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : '\\';
    } else if (e == 'x' && i + 2 < f.size() && std::isxdigit(static_cast<unsigned char>(f[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(f[i + 2]))) {
      s += static_cast<char>(std::stoi(f.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      ADD_FAILURE() << "unknown escape in field: " << f;
    }
  }
  return s;
}

class FilterOutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("kep99-filter-output-" + std::to_string(getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_ / "BAZA");
    fs::copy(KEP99_SAMPLE "/baza.x", *dir_ / "BAZA");
    fs::copy(KEP99_SAMPLE "/slow98.kep", *dir_ / "BAZA");
    const std::string cd = "cd '" + dir_->string() + "' && KEP=BAZA/ '" KEP99_BINARY "'";
    ASSERT_EQ(std::system((cd + " > /dev/null 2>&1 <<'EOF'\nb\nd\n/\n/\nEOF").c_str()), 0);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
  }

  // Standard output of kep99 -t with the options over the text.
  static std::string filtr(const std::string& tekst, const std::string& opcje) {
    zapisz(*dir_ / "tekst", tekst);
    const std::string cmd = "cd '" + dir_->string() + "' && KEP=BAZA/ '" KEP99_BINARY "' -t " + opcje +
                            " tekst > wynik 2> /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return czytaj(*dir_ / "wynik");
  }

  static fs::path* dir_;
};

fs::path* FilterOutputTest::dir_ = nullptr;

// An ASCII blank among the control bytes: it parts tokens.
bool odstep(int b) { return b >= '\t' && b <= '\r'; }

// Each control byte between "ko" and "ta", a line of its own; a blank
// parts the two, every other byte is a token of its own between them.
std::string tekstkontrolny(std::vector<std::string>& slowa) {
  std::string t;
  for (int b = 0; b <= 0x7F; b = b == 0x1F ? 0x7F : b + 1) {
    t += std::string("ko") + static_cast<char>(b) + "ta\n";
    slowa.push_back("ko");
    if (!odstep(b)) slowa.push_back(std::string(1, static_cast<char>(b)));
    slowa.push_back("ta");
  }
  return t;
}

TEST_F(FilterOutputTest, TsvFieldsHoldNoControlByteAndReadBackToTheText) {
  std::vector<std::string> slowa;
  const std::string tekst = tekstkontrolny(slowa);
  for (const char* kodowanie : {"-e utf-8", "-e iso-8859-2"}) {
    SCOPED_TRACE(kodowanie);
    const std::string out = filtr(tekst, kodowanie);
    std::vector<std::string> dostane;
    for (const std::string& l : linie(out)) {
      for (char c : l)
        ASSERT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            << "a raw control byte in: " << l;
      if (l.empty()) continue;
      const std::vector<std::string> k = kolumny(l);
      ASSERT_EQ(k.size(), 9u) << l;
      if (dostane.empty() || dostane.back() != odslon(k[0])) dostane.push_back(odslon(k[0]));
    }
    EXPECT_EQ(dostane, slowa);
    // The escapes themselves, as written: the sign is its own lemma, at
    // the third character of its line.
    for (const char* w : {"\\x00", "\\x1B", "\\x7F", "\\x01", "\\x1F"})
      EXPECT_NE(out.find(std::string(w) + "\t" + w + "\tinterp\t\t\t\t"), std::string::npos) << w;
    EXPECT_NE(out.find("\\x1B\t\\x1B\tinterp\t\t\t\t29\t2\t3\n"), std::string::npos);
  }
}

TEST_F(FilterOutputTest, JsonEscapesEveryControlByteInEitherEncoding) {
  std::vector<std::string> pomin;
  const std::string tekst = tekstkontrolny(pomin) + "Ko\x01\xB3ta\n";  // ł in ISO-8859-2
  const std::string utf8 = tekstkontrolny(pomin) + "Ko\x01\xC5\x82ta\n";
  // Every token's word; a sign is its own lemma.
  for (const auto& [kodowanie, t, lt] : {std::tuple{"-e utf-8", utf8, std::string("\xC5\x82")},
                                         std::tuple{"-e iso-8859-2", tekst, std::string("\\u0142")}}) {
    SCOPED_TRACE(kodowanie);
    const std::vector<std::string> l = linie(filtr(t, std::string(kodowanie) + " --json"));
    std::vector<std::string> slowajson;
    for (const std::string& s : l) {
      ASSERT_EQ(s.rfind("{\"word\":\"", 0), 0u) << s;
      const std::string w = s.substr(9, s.find("\",", 9) - 9);
      slowajson.push_back(w);
      if (w != "ko" && w != "ta") {
        EXPECT_NE(s.find("{\"lemma\":\"" + w + "\","), std::string::npos) << s;
      }
    }
    std::vector<std::string> chce;
    for (int b = 0; b <= 0x7F; b = b == 0x1F ? 0x7F : b + 1) {
      char e[8];
      std::snprintf(e, sizeof e, "\\u%04X", b);
      chce.push_back("ko");
      if (!odstep(b)) chce.push_back(b == 0x7F ? std::string("\x7F") : std::string(e));
      chce.push_back("ta");
    }
    chce.insert(chce.end(), {"Ko", "\\u0001", lt + "ta"});
    EXPECT_EQ(slowajson, chce);
    EXPECT_EQ(l.back(), "{\"word\":\"" + lt + "ta\",\"interpretations\":[{\"lemma\":\"" + lt +
                            "ta\",\"tag\":\"ign\",\"code\":\"\",\"split\":\"\",\"mark\":\"\"}],\"line\":35,\"start\":3,"
                            "\"end\":6}");
  }
}

TEST_F(FilterOutputTest, ControlBytesOfALegendTagAreEscapedToo) {
  static const char kLegenda[] = "g\tM.lp\tnom\x01\\\"x\x7F\x1B\x00z\n";
  zapisz(*dir_ / "BAZA/legenda.txt", std::string(kLegenda, sizeof kLegenda - 1));
  const std::string tsv = filtr("deszcz\n", "");
  const std::string json = filtr("deszcz\n", "--json");
  fs::remove(*dir_ / "BAZA/legenda.txt");
  EXPECT_NE(tsv.find("deszcz\tdeszcz\tnom\\x01\\\\\"x\\x7F\\x1B\\x00z\tm3u\t\t+\t1\t0\t6\n"), std::string::npos) << tsv;
  EXPECT_NE(json.find("\"tag\":\"nom\\u0001\\\\\\\"x\x7F\\u001B\\u0000z\""), std::string::npos) << json;
}

}  // namespace
