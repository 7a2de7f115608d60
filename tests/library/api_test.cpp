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
  for (const kep99::Reading& x : r) out.push_back(x.lemma + "|" + x.tag + "|" + x.code + "|" + x.split + "|" + x.mark);
  return out;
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
    EXPECT_TRUE(b->analyse_word("deszcz").empty());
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
  EXPECT_TRUE(b->analyse_word(U(u8"kotaż")).empty());
  EXPECT_EQ(opisz(b->analyse_word(U(u8"kotaż"), s)), (std::vector<std::string>{U(u8"kot|D.lp|m1|*ż|+")}));
  // A form of a pattern whose headword the dictionary lacks: a proposal.
  kep99::Options p;
  p.proposals = true;
  EXPECT_TRUE(b->analyse_word("lipa").empty());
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
  const std::string text = U(u8"„Deszcz”, ale Anna[=] %komentarz\n\nśnia\xff" u8"daniu niebo\n");
  const std::vector<kep99::Token> t = a->analyse(text);
  ASSERT_EQ(t.size(), 5u);
  const std::string slowa[] = {"Deszcz", "ale", "Anna", U(u8"śnia\xef\xbf\xbd" u8"daniu"), "niebo"};
  const std::size_t linie[] = {1, 1, 1, 3, 3};
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].word, slowa[i]);
    EXPECT_EQ(t[i].line, linie[i]);
    if (i != 3) {
      EXPECT_EQ(text.substr(t[i].begin, t[i].end - t[i].begin), t[i].word);
    }
  }
  // The malformed byte stands as it is in the text, U+FFFD in the word.
  EXPECT_EQ(text.substr(t[3].begin, t[3].end - t[3].begin), U(u8"śnia\xff" u8"daniu"));
  EXPECT_EQ(t[2].skip, '=');
  EXPECT_TRUE(t[2].readings.empty());
  EXPECT_EQ(t[0].skip, 0);
  EXPECT_EQ(opisz(t[0].readings), opisz(a->analyse_word("deszcz")));
  EXPECT_EQ(opisz(t[3].readings), (std::vector<std::string>{U(u8"śniadanie|CMs.lp|n2||+")}));
  EXPECT_TRUE(a->analyse("").empty());
  EXPECT_TRUE(a->analyse("%tylko komentarz\n[notatka]\n 12 34 \n").empty());
  EXPECT_TRUE(a->analyse_word("").empty());
  EXPECT_STREQ(kep99::version(), KEP99_VERSION_EXPECTED);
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
