// The base directory's lock against another process holding it: counted
// takes, the wait with its messages and its bound, a signal that ends the
// wait, and the analyser menu that keeps its confirmations pending when the
// wait runs out.
#include "common/lock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "base/builder.h"
#include "common/console.h"
#include "shell/state.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "shell/startup.h"
#include "tests/dictionary/dictionary_fixture.h"

namespace kep::test {
namespace {

long long teraz() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class LockTest : public ::testing::Test {
 protected:
  ~LockTest() override {
    czekaniezamka = 120;
    sygnal = 0;
  }
  std::string zamek() const { return s_.path("baza.lck"); }
  Scratch s_;
  BlokadaBazy b_{plikzamka(gdzieslow)};
};

TEST_F(LockTest, LockFileBesideTheDictionary) {
  EXPECT_EQ(plikzamka("BAZA/slow98.kep"), "BAZA/baza.lck");
  EXPECT_EQ(plikzamka("slow98.kep"), "baza.lck");
  EXPECT_EQ(plikzamka("/srv/x/inny.kep"), "/srv/x/baza.lck");
  EXPECT_EQ(plikzamka("/srvslow98.kep"), "/srvbaza.lck");  // the prefix as given, no separator added
}

TEST_F(LockTest, TakesAreCountedAndTheLastReleases) {
  ASSERT_TRUE(b_.wez(naekran).ok());
  ASSERT_TRUE(b_.wez(naekran).ok());
  EXPECT_TRUE(exists(zamek()));
  b_.oddaj();
  EXPECT_TRUE(b_.mam());
  b_.oddaj();
  EXPECT_FALSE(b_.mam());
  EXPECT_TRUE(exists(zamek()));  // the lock file stays, empty
  EXPECT_EQ(readfile(zamek()), "");
}

TEST_F(LockTest, WaitRunsOutWithAMessage) {
  ObcyZamek inny(zamek());
  ASSERT_TRUE(inny.ok());
  czekaniezamka = 1;
  Capture out;
  const long long t0 = teraz();
  const Status st = b_.wez(naekran);
  EXPECT_GE(teraz() - t0, 1000);
  const std::string kat = s_.dir() + "/";
  // The wait is said as it begins; giving up is the status.
  EXPECT_EQ(out.text(), "\nKatalog " + kat + " jest zajęty przez inny proces - czekam ...\n");
  EXPECT_EQ(st.code(), Kod::busy);
  EXPECT_EQ(st.latin2_message(), "\nKatalog " + kat + " nadal zajęty po 1 s - rezygnuję\n");
  EXPECT_FALSE(b_.mam());
  const std::string dotad = out.text();
  EXPECT_FALSE(b_.sprobuj());
  EXPECT_EQ(out.text(), dotad);  // no waiting, nothing said
  inny.zwolnij();
  EXPECT_TRUE(b_.sprobuj());
}

// A wait given up is not waited again: the next take only tries, and says
// so, until one has the lock; after that a holder is waited for again.
TEST_F(LockTest, AWaitGivenUpIsNotRepeated) {
  const std::string kat = s_.dir() + "/";
  const std::string czeka = "\nKatalog " + kat + " jest zajęty przez inny proces - czekam ...\n";
  czekaniezamka = 1;
  auto inny = std::make_unique<ObcyZamek>(zamek());
  ASSERT_TRUE(inny->ok());
  Capture out;
  EXPECT_EQ(b_.wez(naekran).code(), Kod::busy);
  EXPECT_EQ(out.text(), czeka);
  const long long t0 = teraz();
  const Status st = b_.wez(naekran);
  EXPECT_LT(teraz() - t0, 1000);
  EXPECT_EQ(st.code(), Kod::busy);
  EXPECT_EQ(st.latin2_message(), "\nKatalog " + kat + " nadal zajęty przez inny proces - nie czekam ponownie\n");
  EXPECT_EQ(out.text(), czeka);  // nothing more said
  inny.reset();
  ASSERT_TRUE(b_.wez(naekran).ok());
  b_.oddaj();
  inny = std::make_unique<ObcyZamek>(zamek());
  EXPECT_EQ(b_.wez(naekran).code(), Kod::busy);
  EXPECT_EQ(out.text(), czeka + czeka);
}

TEST_F(LockTest, SignalEndsTheWait) {
  ObcyZamek inny(zamek());
  ASSERT_TRUE(inny.ok());
  Capture out;
  // A real signal, caught on the waiting thread as the program catches it:
  // a plain store into sygnal from the other thread would race with the wait.
  struct sigaction sa, dawna;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = [](int s) { sygnal = s; };
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, &dawna);
  const pthread_t czekajacy = pthread_self();
  std::thread t([czekajacy] {
    usleep(200000);
    pthread_kill(czekajacy, SIGTERM);
  });
  const long long t0 = teraz();
  const Status st = b_.wez(naekran);
  t.join();
  sigaction(SIGTERM, &dawna, nullptr);
  EXPECT_EQ(st.code(), Kod::interrupted);
  EXPECT_EQ(st.latin2_message(), "");
  EXPECT_LT(teraz() - t0, 2000);
  EXPECT_FALSE(b_.mam());
}

// The analyser menu left while another process holds the base directory
// longer than the wait allowed: the confirmation stays pending and the menu
// goes on; the next "/" merges it.
TEST_F(LockTest, AnalyserKeepsItsConfirmationsPending) {
  writefile(gdzieitok, ";-a;m1 D.lp;-;kota/\n");
  {
    Sesja sesja;
    Capture out;
    budujbaze(sesja);
  }
  writefile(gdzieslow, recs({"ala x"}));
  setenv("KEP", (s_.dir() + "/").c_str(), 1);
  char* stary = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(s_.dir().c_str()), 0);
  czekaniezamka = 1;
  ObcyZamek inny(zamek());
  ASSERT_TRUE(inny.ok());
  // The other process lets the base go just as the analyser tries again
  // (its second opening of the lock file): the first try has waited its
  // whole time in vain, the second finds the base free.
  static ObcyZamek* puszczany;
  static int otwarcia;
  puszczany = &inny;
  otwarcia = 0;
  plikisonda = [](Operacja op, const char* sciezka) {
    const std::string p = sciezka != nullptr ? sciezka : "";
    if (op == Operacja::otwarcie && p.size() >= 8 && p.compare(p.size() - 8, 8, "baza.lck") == 0 && ++otwarcia == 2)
      puszczany->zwolnij();
    return 0;
  };
  int status;
  std::string ekran;
  {
    Keyboard k("a\nb\nk\nkota\na\ny\n/\n/\n/\n");
    Capture out;
    char nazwa[] = "kep99";
    char* argv[] = {nazwa, nullptr};
    status = kep99(1, argv);
    ekran = out.text();
  }
  plikisonda = nullptr;
  EXPECT_EQ(otwarcia, 2);
  ASSERT_EQ(chdir(stary), 0);
  std::free(stary);
  unsetenv("KEP");
  EXPECT_EQ(status, 0);
  const std::string czeka = "\nPotwierdzone hasła czekają na zapis - zakończ analizę ponownie\n";
  EXPECT_NE(ekran.find(" nadal zajęty po 1 s - rezygnuję\n" + czeka), std::string::npos) << ekran;
  EXPECT_EQ(ekran.find(czeka), ekran.rfind(czeka)) << ekran;
  EXPECT_EQ(readfile(gdzieslow), recs({"ala x", "kot m1"}));
}

}  // namespace
}  // namespace kep::test
