// The token filter and the batch run cut into pieces, through the real
// program over the bundled sample base: the filter's output of a text cut at
// line ends is the concatenation of the outputs of its pieces, the line
// numbers of each counted on from the lines before it (cut by hand at every
// line end, and by GNU parallel), and on N threads both modes give the bytes
// they give on one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/latin2.h"
#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

std::string sample(const std::string& name) { return readfile(std::string(KEP99_SAMPLE) + "/" + name); }

// The sample base, built by the program's own base menu into a scratch
// directory, and texts to read with it.
class Shards : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = scratch.dir();
    writefile(dir + "/baza.x", sample("baza.x"));
    env = {"KEP=" + dir + "/"};
    ASSERT_EQ(run(dir, {}, env, "b\nb\nd\n/\n/\n").status, 0);
  }

  // The sample text in UTF-8, with lines that the filter reads in ways of
  // their own: notes cut by their line, characters Latin-2 cannot hold, a
  // malformed sequence, CR LF, a tab inside a word, a comment, and no line
  // end at the very end.
  std::string tekst() const {
    // (The literals are ISO-8859-2; the quotes and the dash are UTF-8 bytes.)
    return doutf8(sample("tekst.kep") + "Anna[= niedomknięta nota\n") +
           "\xE2\x80\x9EZosia\xE2\x80\x9D e\tmail \xE2\x80\x94 tak.\r\n" + doutf8("% komentarz\n\nko") + "\xff" +
           doutf8("t [+] Kraków[$]\nszukała książki");
  }

  Wynik filtr(const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> a = {"-t"};
    a.insert(a.end(), args.begin(), args.end());
    return run(dir, a, env, input);
  }

  Scratch scratch;
  std::string dir;
  std::vector<std::string> env;
};

std::vector<std::size_t> koncelinii(const std::string& t) {
  std::vector<std::size_t> v;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] == '\n') v.push_back(i + 1);
  return v;
}

// The filter's output with its line numbers moved on by o (TSV: the third
// column from the end; JSON: "line"); with o < 0, every line number as 0.
std::string przesun(const std::string& out, long o) {
  std::string r;
  for (std::size_t b = 0; b < out.size();) {
    const std::size_t e = out.find('\n', b);
    std::string l = out.substr(b, e - b);
    b = e + 1;
    std::size_t p, q;
    if (l.rfind("{", 0) == 0) {
      p = l.rfind(",\"line\":") + 8;
      q = l.find(',', p);
    } else if (!l.empty()) {
      q = l.rfind('\t', l.rfind('\t') - 1);
      p = l.rfind('\t', q - 1) + 1;
    } else {
      r += '\n';
      continue;
    }
    r += l.substr(0, p) + std::to_string(o < 0 ? 0 : std::stol(l.substr(p, q - p)) + o) + l.substr(q) + '\n';
  }
  return r;
}

TEST_F(Shards, OutputOfTheWholeIsTheOutputsOfItsPiecesAtEveryLineEnd) {
  // The sample's last 30 lines (the tricky ones among them): every cut is
  // two runs.
  std::string t = tekst();
  const std::vector<std::size_t> konce = koncelinii(t);
  t = t.substr(konce[konce.size() - 30]);
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--json", "-s", "-p"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Wynik caly = filtr(args, t);
    ASSERT_EQ(caly.status, 0);
    ASSERT_GT(caly.out.size(), t.size());
    for (std::size_t cut : koncelinii(t)) {
      const Wynik a = filtr(args, t.substr(0, cut)), b = filtr(args, t.substr(cut));
      ASSERT_EQ(a.status, 0);
      ASSERT_EQ(b.status, 0);
      const long linie = static_cast<long>(koncelinii(t.substr(0, cut)).size());
      ASSERT_EQ(a.out + przesun(b.out, linie), caly.out) << "cut after byte " << cut;
    }
  }
}

// GNU parallel cuts the text into blocks of whole lines, runs one filter
// per block, and keeps their outputs in the order of the blocks: all but the
// line numbers, which each block counts from 1 (tools/shard.sh counts them
// on).
TEST_F(Shards, ParallelPipeGivesTheBytesOfOneRun) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
  std::string t;
  for (int i = 0; i < 10; ++i) t += tekst() + "\n";
  writefile(dir + "/t.txt", t);
  const Wynik jeden = filtr({"t.txt"}, "");
  ASSERT_EQ(jeden.status, 0);
  const std::string cmd = "cd '" + dir + "' && KEP='" + dir + "/' parallel --will-cite --pipe -k --block 2k -j 4 '" +
                          KEP99_BINARY + "' -t < t.txt > rownolegle.tsv 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string wynik = readfile(dir + "/rownolegle.tsv");
  EXPECT_EQ(przesun(wynik, -1), przesun(jeden.out, -1));
  EXPECT_NE(wynik, jeden.out);
  EXPECT_GT(wynik.size(), 100000u);
}

TEST_F(Shards, FilterOnThreadsGivesTheBytesOfOne) {
  // Enough text for many jobs on every thread.
  std::string t;
  for (int i = 0; i < 40; ++i) t += tekst() + "\n";
  writefile(dir + "/t.txt", t);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"t.txt"}, {"-s", "-p", "t.txt"}, {"--json", "-p", "t.txt"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Wynik jeden = filtr(args, "");
    ASSERT_EQ(jeden.status, 0);
    for (const char* n : {"2", "4", "7"}) {
      std::vector<std::string> a = {"-j", n};
      a.insert(a.end(), args.begin(), args.end());
      const Wynik w = filtr(a, "");
      EXPECT_EQ(w.status, 0);
      EXPECT_EQ(w.out, jeden.out) << "-j " << n;
      EXPECT_EQ(w.err, jeden.err) << "-j " << n;
    }
  }
}

// The timing report differs from run to run; all else must not.
std::string bezczasow(const std::string& out) { return out.substr(0, out.find("\nCzas analizy zbioru:")); }

// "" when a and b are equal, else where they first differ, with what
// follows there in each: a diff of megabytes is more than a test can show.
std::string roznica(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const std::size_t i = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  return "byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ": \"" +
         a.substr(i, 40) + "\" against \"" + b.substr(i, 40) + "\"";
}

// The batch run of text t with each of the options on 2 to 8 threads gives
// the results files, the console's output (but the times) and the standard
// error of one thread; each's standard error on one thread into bledy.
void jakjeden(const std::string& dir, const std::vector<std::string>& env, const std::string& t, const std::vector<std::vector<std::string>>& opcje,
              std::vector<std::string>& bledy) {
  writefile(dir + "/t.kep", t);
  for (const std::vector<std::string>& o : opcje) {
    SCOPED_TRACE(testing::PrintToString(o));
    std::string wyniki, brak, ekran;
    for (const char* n : {"1", "2", "5", "8"}) {
      std::remove((dir + "/wyniki.kep").c_str());
      std::remove((dir + "/brak$$$.kep").c_str());
      std::vector<std::string> a = {"-b", "t.kep", "-j", n};
      a.insert(a.end(), o.begin(), o.end());
      const Wynik w = run(dir, a, env, "");
      ASSERT_EQ(w.status, 0);
      if (std::string(n) == "1") {
        wyniki = readfile(dir + "/wyniki.kep");
        brak = readfile(dir + "/brak$$$.kep");
        ekran = bezczasow(w.out);
        bledy.push_back(w.err);
        ASSERT_GT(wyniki.size(), t.size());
        continue;
      }
      EXPECT_EQ(roznica(readfile(dir + "/wyniki.kep"), wyniki), "") << "-j " << n;
      EXPECT_EQ(roznica(readfile(dir + "/brak$$$.kep"), brak), "") << "-j " << n;
      EXPECT_EQ(bezczasow(w.out), ekran) << "-j " << n;
      EXPECT_EQ(w.err, bledy.back()) << "-j " << n;
    }
  }
}

TEST_F(Shards, BatchRunOnThreadsGivesTheBytesOfOne) {
  std::string t;
  for (int i = 0; i < 20; ++i) t += sample("tekst.kep");
  // A note and a comment across lines at the end.
  t += "kot[=\nala] ma%\nkota";
  std::vector<std::string> bledy;
  jakjeden(dir, env, t, {{}, {"-s"}, {"-p"}, {"-s", "-p"}}, bledy);
}

// The threads read the text in parts of whole lines of some 64 KB, cut
// where no note is open. A text of many parts, whose notes and comments
// span lines everywhere (a note longer than a part among them; the last one
// left open), gives on any number of threads the bytes of one.
TEST_F(Shards, BatchRunOnThreadsKeepsNotesAndCommentsAcrossParts) {
  const std::string k35 = "abcdefghijklmnopqrstuvwxyzabcdefghi";
  const std::string linie = sample("tekst.kep");
  std::string t;
  for (int i = 0; t.size() < 600 * 1024; ++i) {
    for (std::size_t b = 0, e; (e = linie.find('\n', b)) != std::string::npos; b = e + 1) {
      const std::string w = linie.substr(b, e - b);
      switch ((i + b) % 7) {
        case 0: t += "kot[=\n" + w + "\n]" + w + "\n"; break;       // a note over lines
        case 1: t += w + " % [ nie nota\n" + w + "\n"; break;        // a '[' in a comment
        case 2: t += w + "%x\r[/\n" + w + "\n]\n"; break;           // a comment ended by CR, a note after it
        case 3: t += k35 + "[+\n" + w + "]%\n"; break;                // a note after an overlong word
        case 4: t += "[" + w + "\n%\n" + w + "]" + w + "\n"; break;  // a '%' in a note
        default: t += w + "\n";
      }
    }
    if (i == 20) t += "ala [" + std::string(100 * 1024, 'x') + "\n" + linie + "] ma\n";
  }
  t += linie + "kota [= nie zamkni\xEAta\nala ma kota\n";
  std::vector<std::string> bledy;
  jakjeden(dir, env, t, {{}, {"-s", "-p"}}, bledy);
  for (const std::string& b : bledy) EXPECT_NE(b.find("notatka \"[\" nie jest zamkni"), std::string::npos) << b;
}

// A line longer than the filter reads at once is read in pieces cut at a
// blank: no word is lost or cut, each piece ends as a line does, and the
// places count on across the pieces, in characters (two bytes of "ł").
TEST_F(Shards, OverlongLineIsCutBetweenWords) {
  const std::string slowo = doutf8("kota \xB3 ");  // "kota ł "
  std::string t;
  while (t.size() < (std::size_t{3} << 19)) t += slowo;
  t += "\n";
  const std::size_t ile = t.size() / slowo.size();
  for (const char* e : {"utf-8", "iso-8859-2"}) {
    SCOPED_TRACE(e);
    const bool utf8 = std::string(e) == "utf-8";
    const Wynik w = filtr({"-e", e}, utf8 ? t : zutf8(t));
    ASSERT_EQ(w.status, 0);
    std::size_t slowa = 0, puste = 0;
    for (std::size_t b = 0; b < w.out.size();) {
      const std::size_t e = w.out.find('\n', b);
      const std::string l = w.out.substr(b, e - b);
      const std::string na = std::to_string(slowa / 2 * 7 + slowa % 2 * 5);
      const std::string l2 = utf8 ? l : doutf8(l);
      if (l.empty())
        ++puste;
      else if (l2 == (slowa % 2 == 0 ? "kota\tkot\tDB.lp\tm2\t\t+\t1\t" + na + "\t" + std::to_string(std::stoul(na) + 4)
                                     : doutf8("\xB3\t\xB3\tign\t\t\t\t1\t") + na + "\t" + std::to_string(std::stoul(na) + 1)))
        ++slowa;
      else
        ADD_FAILURE() << "line " << l2 << " as token " << slowa;
      b = e + 1;
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(slowa, 2 * ile);
    EXPECT_EQ(puste, 2u);
  }
}

// A text that arrives line by line (tail -f, a pipe from another program):
// each line is answered without waiting for the next one or for the end.
TEST_F(Shards, AnswersEachLineAsItArrives) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (int* p : {in, out}) {
      close(p[0]);
      close(p[1]);
    }
    setenv("KEP", (dir + "/").c_str(), 1);
    execl(KEP99_BINARY, KEP99_BINARY, "-t", static_cast<char*>(nullptr));
    _exit(121);
  }
  close(in[0]);
  close(out[1]);
  std::string got;
  for (const std::string& linia : {doutf8("Rano padał deszcz.\n"), std::string("niebo\n")}) {
    ASSERT_EQ(write(in[1], linia.data(), linia.size()), static_cast<ssize_t>(linia.size()));
    // The line's answer ends with its empty line.
    const std::size_t byl = got.size();
    while (got.find("\n\n", byl) == std::string::npos) {
      pollfd p = {out[0], POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 10000), 1) << "no answer to " << linia << " within 10 s, after: " << got;
      char buf[4096];
      const ssize_t n = read(out[0], buf, sizeof buf);
      ASSERT_GT(n, 0);
      got.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(in[1]);
  close(out[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(got, doutf8("Rano\trano\tndm\tpsn\t\t+\t1\t0\t4\npadał\tpadać\tprz.lp.m\tI\t\t+\t1\t5\t10\n"
                        "deszcz\tdeszcz\tM.lp\tm3u\t\t+\t1\t11\t17\ndeszcz\tdeszcz\tB.lp\tm3u\t\t+\t1\t11\t17\n"
                        ".\t.\tinterp\t\t\t\t1\t17\t18\n\n"
                        "niebo\tniebo\tM.lp\tn1\t\t+\t2\t0\t5\nniebo\tniebo\tBW.lp\tn1\t\t+\t2\t0\t5\n\n"));
}

}  // namespace
}  // namespace kep::test
