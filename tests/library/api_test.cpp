// The public API over real bases: two open at once, each answering as its
// own; failures as statuses; threads on one engine; where tokens stand.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <kep99/kep99.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// The API speaks UTF-8, and this program's ordinary literals are
// ISO-8859-2 like the rest of the tree's: its Polish texts are UTF-8
// literals.
std::string U(const char8_t* s) { return reinterpret_cast<const char*>(s); }

namespace {

void zapisz(const fs::path& p, const std::string& s) {
  std::ofstream f(p, std::ios::binary);
  f << s;
}

std::string czytaj(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A base built by the program from source (ISO-8859-2) in dir, with the
// example forms' headwords written into its dictionary, or with the
// dictionary given.
void zbuduj(const fs::path& dir, const std::string& zrodlo, const std::string& slownik = "") {
  fs::create_directories(dir / "BAZA");
  zapisz(dir / "BAZA" / "baza.x", zrodlo);
  if (!slownik.empty()) zapisz(dir / "BAZA" / "slow98.kep", slownik);
  const std::string keys = slownik.empty() ? "b\nb\nd\n/\n/\n" : "b\nd\n/\n/\n";
  zapisz(dir / "keys", keys);
  const std::string cmd = "cd '" + dir.string() + "' && KEP=BAZA/ '" KEP99_BINARY "' < keys > build.log 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  ASSERT_TRUE(fs::exists(dir / "BAZA" / "baza.hsh"));
}

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kep99-api-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The sample base, and a base of two lines of its own whose "kota" is
  // another headword's.
  void dwiebazy() {
    zbuduj(root_ / "a", czytaj(KEP99_SAMPLE "/baza.x"), czytaj(KEP99_SAMPLE "/slow98.kep"));
    zbuduj(root_ / "b", ";-a;m1 D.lp;-;kota/\n;-y;m2 M.lm;-;psy/\n");
  }
  fs::path root_;
};

std::vector<std::string> opisz(const std::vector<kep99::Reading>& r) {
  std::vector<std::string> out;
  for (const kep99::Reading& x : r)
    out.push_back(x.lemma + "|" + x.tag + "|" + x.code + "|" + x.split + "|" + (x.mark != 0 ? std::string(1, x.mark) : ""));
  return out;
}

// The characters [od, od + n) of a UTF-8 line, counted as code points (a
// malformed byte, which here is never a continuation byte, one of them).
std::string znaki(const std::string& linia, std::size_t od, std::size_t n) {
  std::size_t b = 0;
  auto dalej = [&] {
    ++b;
    while (b < linia.size() && (static_cast<unsigned char>(linia[b]) & 0xC0) == 0x80) ++b;
  };
  for (std::size_t i = 0; i < od && b < linia.size(); ++i) dalej();
  const std::size_t p = b;
  for (std::size_t i = 0; i < n && b < linia.size(); ++i) dalej();
  return linia.substr(p, b - p);
}

TEST_F(ApiTest, TwoBasesInOneProcessAnswerEachAsItsOwn) {
  dwiebazy();
  std::unique_ptr<kep99::Engine> a, b;
  ASSERT_TRUE(kep99::Engine::open((root_ / "a" / "BAZA").string(), a).ok());
  ASSERT_TRUE(kep99::Engine::open((root_ / "b" / "BAZA/").string(), b).ok());
  EXPECT_EQ(a->directory(), (root_ / "a" / "BAZA/").string());
  // Asked in turn, each keeps to its own base.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(opisz(b->analyse_word("kota")), (std::vector<std::string>{"kot|D.lp|m1||+"}));
    EXPECT_EQ(opisz(b->analyse_word("Psy")), (std::vector<std::string>{"ps|M.lm|m2||+"}));
    EXPECT_EQ(opisz(a->analyse_word("deszcz")), (std::vector<std::string>{"deszcz|M.lp|m3u||+", "deszcz|B.lp|m3u||+"}));
    EXPECT_EQ(opisz(b->analyse_word("deszcz")), (std::vector<std::string>{"deszcz|ign|||"}));
    EXPECT_NE(opisz(a->analyse_word("psy")), opisz(b->analyse_word("psy")));
  }
  // Closing one leaves the other whole.
  a.reset();
  EXPECT_EQ(opisz(b->analyse_word("kota")), (std::vector<std::string>{"kot|D.lp|m1||+"}));
}

TEST_F(ApiTest, OptionsSwitchProposalsAndSpecialEndings) {
  zbuduj(root_ / "b", ";-a;m1 D.lp;-;kota/\n;-y;m2 M.lm;-;psy/\n");
  std::unique_ptr<kep99::Engine> b;
  ASSERT_TRUE(kep99::Engine::open((root_ / "b" / "BAZA").string(), b).ok());
  kep99::Options s;
  s.special_endings = true;
  // "kotaż": "ż" cut off, "kota" found; without -s nothing.
  EXPECT_EQ(opisz(b->analyse_word(U(u8"kotaż"))), (std::vector<std::string>{U(u8"kotaż|ign|||")}));
  EXPECT_EQ(opisz(b->analyse_word(U(u8"kotaż"), s)), (std::vector<std::string>{U(u8"kot|D.lp|m1|*ż|+")}));
  // A form of a pattern whose headword the dictionary lacks: a proposal.
  kep99::Options p;
  p.proposals = true;
  EXPECT_EQ(opisz(b->analyse_word("lipa")), (std::vector<std::string>{"lipa|ign|||"}));
  EXPECT_EQ(opisz(b->analyse_word("lipa", p)), (std::vector<std::string>{"lip|D.lp|m1||-"}));
}

TEST_F(ApiTest, FailuresAreStatusesWithTheProgramsMessages) {
  std::unique_ptr<kep99::Engine> e;
  kep99::Status st = kep99::Engine::open((root_ / "nothing").string(), e);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.code(), kep99::Code::not_found);
  EXPECT_EQ(st.errno_value(), ENOENT);
  EXPECT_EQ(st.message(), U(u8"Baza jest niedostępna!: No such file or directory"));
  EXPECT_EQ(e, nullptr);

  zbuduj(root_ / "b", ";-a;m1 D.lp;-;kota/\n");
  const fs::path baza = root_ / "b" / "BAZA";
  const std::string hsh = czytaj(baza / "baza.hsh");
  struct Przypadek {
    const char* jak;
    std::string hash;  // the hash file's bytes; "-" none
    kep99::Code kod;
    std::string tekst;
  };
  const Przypadek przypadki[] = {
      {"no hash file", "-", kep99::Code::not_found, U(u8"Nie ma tablicy hash. Sprawdź kompletność bazy!: No such file or directory")},
      {"empty hash file", "", kep99::Code::damaged, U(u8"Tablica hash jest uszkodzona. Sprawdź kompletność bazy!")},
      {"cut hash file", hsh.substr(0, hsh.size() / 2), kep99::Code::damaged, U(u8"Tablica hash jest uszkodzona. Sprawdź kompletność bazy!")},
      {"a slot past the records", "\n5" + hsh.substr(hsh.find('\n', 1)), kep99::Code::damaged,
       U(u8"Tablica hash jest uszkodzona. Sprawdź kompletność bazy!")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.jak);
    fs::remove(baza / "baza.hsh");
    if (p.hash != "-") zapisz(baza / "baza.hsh", p.hash);
    st = kep99::Engine::open(baza.string(), e);
    EXPECT_EQ(st.code(), p.kod);
    EXPECT_EQ(st.message(), p.tekst);
    EXPECT_EQ(e, nullptr);
  }
  zapisz(baza / "baza.hsh", hsh);
  ASSERT_TRUE(kep99::Engine::open(baza.string(), e).ok());
  // A record file that is a directory is no base.
  fs::rename(baza / "baza.kep", baza / "stara");
  fs::create_directory(baza / "baza.kep");
  st = kep99::Engine::open(baza.string(), e);
  EXPECT_EQ(st.code(), kep99::Code::not_found);
  EXPECT_EQ(st.message(), U(u8"Baza jest niedostępna!: Is a directory"));
  EXPECT_EQ(kep99::Engine::open("", e).code(), kep99::Code::invalid);
}

TEST_F(ApiTest, TokensTellWhereTheyStandAndWhatSkipsThem) {
  dwiebazy();
  std::unique_ptr<kep99::Engine> a;
  ASSERT_TRUE(kep99::Engine::open((root_ / "a" / "BAZA").string(), a).ok());
  const std::string linie[] = {U(u8"„Deszcz”, ale Anna[=] %komentarz"), "", U(u8"śnia\xff" u8"daniu niebo")};
  const std::string text = linie[0] + "\n" + linie[1] + "\n" + linie[2] + "\n";
  struct Chce {
    std::string word;
    std::size_t line;
    const char* tag;  // of the first reading; nullptr: none
  };
  const Chce markup[] = {{U(u8"„"), 1, "interp"}, {"Deszcz", 1, "M.lp"}, {U(u8"”"), 1, "interp"},
                         {",", 1, "interp"},      {"ale", 1, "ndm"},      {"Anna", 1, nullptr},
                         {U(u8"śnia"), 3, "ign"}, {U(u8"\ufffd"), 3, "interp"}, {"daniu", 3, "ign"},
                         {"niebo", 3, "M.lp"}};
  kep99::Options o;
  o.markup = true;
  const std::vector<kep99::Token> t = a->analyse(text, o);
  ASSERT_EQ(t.size(), std::size(markup));
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].word, markup[i].word);
    EXPECT_EQ(t[i].line, markup[i].line);
    // Its characters in its line are the token as written (the malformed
    // byte as U+FFFD).
    const std::string jak = znaki(linie[t[i].line - 1], t[i].begin, t[i].end - t[i].begin);
    EXPECT_EQ(jak == "\xff" ? U(u8"\ufffd") : jak, t[i].word);
    if (markup[i].tag == nullptr) {
      EXPECT_TRUE(t[i].readings.empty());
    } else {
      ASSERT_FALSE(t[i].readings.empty());
      EXPECT_EQ(t[i].readings[0].tag, markup[i].tag);
    }
  }
  EXPECT_EQ(t[5].skip, '=');
  EXPECT_EQ(t[1].skip, 0);
  EXPECT_EQ(opisz(t[1].readings), opisz(a->analyse_word("deszcz")));
  const std::vector<std::string> cudzyslow = {U(u8"„|interp|||")};
  EXPECT_EQ(opisz(t[0].readings), cudzyslow);
  // Without markup the note and the comment are text.
  const std::vector<kep99::Token> bez = a->analyse(text);
  ASSERT_EQ(bez.size(), t.size() + 5);
  EXPECT_EQ(bez[5].word, "Anna");
  EXPECT_EQ(bez[5].skip, 0);
  EXPECT_EQ(opisz(bez[5].readings), (std::vector<std::string>{"Anna|ign|||"}));
  EXPECT_EQ(bez[9].word, "%");
  EXPECT_EQ(bez[9].begin, 22u);
  EXPECT_TRUE(a->analyse("").empty());
  EXPECT_TRUE(a->analyse(U(u8"%tylko komentarz\n[notatka]\n \t\u00a0\u2009\u202f\u3000\r\n"), o).empty());
  EXPECT_TRUE(a->analyse_word("").empty());
  EXPECT_STREQ(kep99::version(), KEP99_VERSION_EXPECTED);
}

// Words joined by '-' or '/' are one token when the lexicon knows them
// joined, else their parts; numbers, and words with letters beyond the
// Polish alphabet, are tokens as written.
TEST_F(ApiTest, CompoundsNumbersAndForeignWords) {
  zbuduj(root_ / "b", ";-a;m1 D.lp;-;kota/\n;-y;m2 M.lm;-;psy/\n");
  std::unique_ptr<kep99::Engine> b;
  ASSERT_TRUE(kep99::Engine::open((root_ / "b" / "BAZA").string(), b).ok());
  const std::string tekst = U(u8"ko-ta psy/kota -psy- 3,14 2020. Škoda café x\u00a0y MP3 ko-ta-x\n");
  std::vector<std::string> got;
  for (const kep99::Token& t : b->analyse(tekst))
    got.push_back(t.word + "@" + std::to_string(t.begin) + "-" + std::to_string(t.end) + " " + opisz(t.readings)[0]);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "ko-ta@0-5 kot|D.lp|m1||+",  "psy@6-9 ps|M.lm|m2||+",  "/@9-10 /|interp|||",
                     "kota@10-14 kot|D.lp|m1||+", "-@15-16 -|interp|||",    "psy@16-19 ps|M.lm|m2||+",
                     "-@19-20 -|interp|||",       "3,14@21-25 3,14|dig|||", "2020@26-30 2020|dig|||",
                     ".@30-31 .|interp|||",       U(u8"Škoda@32-37 Škoda|ign|||"), U(u8"café@38-42 café|ign|||"),
                     "x@43-44 x|ign|||",          "y@45-46 y|ign|||",       "MP@47-49 MP|ign|||",
                     "3@49-50 3|dig|||",          "ko@51-53 ko|ign|||",     "-@53-54 -|interp|||",
                     "ta@54-56 ta|ign|||",       "-@56-57 -|interp|||",    "x@57-58 x|ign|||"}));
  EXPECT_EQ(opisz(b->analyse_word("ko-ta")), (std::vector<std::string>{"kot|D.lp|m1||+"}));
}

// A text that ends with a line of exactly the longest length, without a
// blank to cut it at: the line is the whole rest, and nothing past the
// text's last byte is read (a page that cannot be read follows it).
TEST_F(ApiTest, LineOfTheLongestLengthAtTheEndOfTheText) {
  dwiebazy();
  std::unique_ptr<kep99::Engine> a;
  ASSERT_TRUE(kep99::Engine::open((root_ / "a" / "BAZA").string(), a).ok());
  const std::size_t strona = static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), dl = std::size_t{1} << 20;
  char* p = static_cast<char*>(mmap(nullptr, dl + strona, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(p, MAP_FAILED);
  ASSERT_EQ(mprotect(p + dl, strona, PROT_NONE), 0);
  std::memset(p, 'a', dl);
  const std::vector<kep99::Token> t = a->analyse(std::string_view(p, dl));
  munmap(p, dl + strona);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].begin, 0u);
  EXPECT_EQ(t[0].end, dl);
  EXPECT_EQ(t[0].line, 1u);
}

// A line longer than is read at once is read in pieces cut at a blank; the
// places count on across them, in characters ("ł" is two bytes).
TEST_F(ApiTest, PlacesCountOnAcrossThePiecesOfALongLine) {
  dwiebazy();
  std::unique_ptr<kep99::Engine> a;
  ASSERT_TRUE(kep99::Engine::open((root_ / "a" / "BAZA").string(), a).ok());
  const std::string l = U(u8"ł ");
  std::string text;
  while (text.size() < (std::size_t{5} << 19)) text += l;
  const std::size_t n = text.size() / l.size();
  text += "kota\nkota";
  const std::vector<kep99::Token> t = a->analyse(text);
  ASSERT_EQ(t.size(), n + 2);
  for (std::size_t i = 0; i < n; i += n / 7) {
    EXPECT_EQ(t[i].line, 1u);
    EXPECT_EQ(t[i].begin, 2 * i) << i;
  }
  EXPECT_EQ(t[n].begin, 2 * n);
  EXPECT_EQ(t[n].end, 2 * n + 4);
  EXPECT_EQ(t[n + 1].line, 2u);
  EXPECT_EQ(t[n + 1].begin, 0u);
}

TEST_F(ApiTest, ThreadsOnOneEngineGiveWhatOneGives) {
  dwiebazy();
  std::unique_ptr<kep99::Engine> a;
  ASSERT_TRUE(kep99::Engine::open((root_ / "a" / "BAZA").string(), a).ok());
  std::string text;
  {
    // The sample text, its ISO-8859-2 read as UTF-8 where it is ASCII and
    // the rest replaced: the words need not be Polish to be compared.
    const std::string l2 = czytaj(KEP99_SAMPLE "/tekst.kep");
    for (int i = 0; i < 20; ++i) text += l2;
  }
  kep99::Options o;
  o.special_endings = true;
  o.proposals = true;
  auto wszystko = [&] {
    std::string out;
    for (const kep99::Token& t : a->analyse(text, o)) {
      out += t.word + "\t" + std::to_string(t.begin) + "\n";
      for (const std::string& r : opisz(t.readings)) out += r + "\n";
    }
    return out;
  };
  const std::string jeden = wszystko();
  ASSERT_NE(jeden.find("deszcz|M.lp|m3u||+"), std::string::npos);
  std::vector<std::string> wyniki(4);
  std::vector<std::thread> watki;
  for (std::string& w : wyniki) watki.emplace_back([&w, &wszystko] { w = wszystko(); });
  for (std::thread& w : watki) w.join();
  for (const std::string& w : wyniki) EXPECT_EQ(w, jeden);
}

}  // namespace
