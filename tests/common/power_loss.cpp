/*
 * Turns a recorded run of file operations into the directories a power cut could leave behind.
 * While a recording lives, the seam's observer pointer leads to a static handler, which filters
 * events by directory or inode and appends them as steps. Those steps are later replayed over the
 * starting snapshot by a simulation that keeps durable bytes and names apart from pending ones.
 * Every possible state is then built by choosing how much of the pending part survives, and can be
 * written back to a real directory. A single global pointer ties the handler to its recording, so
 * one recording at a time receives events.
 */
#include "tests/common/power_loss.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "tests/support/scratch.h"

namespace kep::test {

namespace {

Nagranie* nagrywa = nullptr;

const char* nazwaop(Operacja op) {
  switch (op) {
    case Operacja::otwarcie: return "open";
    case Operacja::zapis: return "write";
    case Operacja::fsync: return "fsync";
    case Operacja::przemianowanie: return "rename";
    case Operacja::usuniecie: return "unlink";
    case Operacja::fsynckatalogu: return "fsync dir";
  }
  return "?";
}

// "/tmp/x//" becomes "/tmp/x", while "/" alone stays. Directories are compared as text, so both
// sides must pass through here.
std::string bezukosnika(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// A change of a file's bytes not yet made durable by its fsync.
struct Zmiana {
  bool obciecie = false;  // O_TRUNC: the file emptied
  long long od = 0;
  std::string dane;
};

void zastosuj(std::string& t, const Zmiana& z, std::size_t ile) {
  if (z.obciecie) {
    t.clear();
    return;
  }
  // Puts in the first ile bytes of the change. The resize comes first because replace throws when
  // od lies past the end, and it fills a gap with zeros: "cc" with one byte of "dd" at 2 grows to
  // 3 bytes and becomes "ccd".
  const auto od = static_cast<std::size_t>(z.od);
  if (t.size() < od + ile) t.resize(od + ile, '\0');
  t.replace(od, ile, z.dane, 0, ile);
}

// A directory operation not yet made durable by the directory's fsync.
struct OpKatalogu {
  Operacja op;  // otwarcie: the name created for plik
  std::string nazwa, cel;
  int plik = -1;
};

using Nazwy = std::map<std::string, int>;  // name -> file

// True when the operation could be applied to the names (a rename or
// unlink of a name they lack cannot).
bool wykonaj(Nazwy& n, const OpKatalogu& o) {
  switch (o.op) {
    case Operacja::otwarcie:
      n[o.nazwa] = o.plik;
      return true;
    case Operacja::przemianowanie: {
      const auto it = n.find(o.nazwa);
      if (it == n.end()) return false;
      // The file's number is read before the erase invalidates the iterator. Setting the new name
      // last replaces any file that held it, and leaves a rename onto the same name unchanged.
      const int p = it->second;
      n.erase(it);
      n[o.cel] = p;
      return true;
    }
    case Operacja::usuniecie:
      return n.erase(o.nazwa) > 0;
    default:
      return false;
  }
}

// The directory as the run leaves it, step by step: each file's durable
// bytes and its changes since, the durable names and the operations since.
struct Symulacja {
  struct Inode {
    std::uint64_t ino;
    std::string trwale;
    std::vector<Zmiana> zmiany;
  };
  // Grows only, so a file's index here stays valid as its number, even after its last name is
  // gone.
  std::vector<Inode> pliki;
  // Both map names to indexes in pliki: teraz follows each operation at once, trwale only at a
  // directory fsync.
  Nazwy trwale, teraz;
  std::vector<OpKatalogu> katalogowe;
  std::map<std::uint64_t, int> poino;  // the latest file of each inode number

  explicit Symulacja(const Katalog& k) {
    for (const auto& [nazwa, p] : k) {
      int id;
      // Names sharing an inode get one number, so a write through one hard link shows under the
      // others.
      const auto it = poino.find(p.ino);
      if (it != poino.end()) {
        id = it->second;
      } else {
        id = static_cast<int>(pliki.size());
        pliki.push_back({p.ino, p.tresc, {}});
        poino[p.ino] = id;
      }
      trwale[nazwa] = teraz[nazwa] = id;
    }
  }

  void krok(const Krok& k) {
    switch (k.op) {
      case Operacja::otwarcie: {
        const auto it = teraz.find(k.nazwa);
        // Opening a name that already leads to this inode creates nothing: at most it queues a
        // truncation, which can be lost like any write. Otherwise a new file begins with no
        // durable bytes, and its name waits for the directory's fsync.
        if (it != teraz.end() && pliki[it->second].ino == k.ino) {
          if (k.flagi & O_TRUNC) pliki[it->second].zmiany.push_back({true, 0, {}});
          return;
        }
        const int id = static_cast<int>(pliki.size());
        pliki.push_back({k.ino, {}, {}});
        poino[k.ino] = id;
        const OpKatalogu o{Operacja::otwarcie, k.nazwa, {}, id};
        wykonaj(teraz, o);
        katalogowe.push_back(o);
        return;
      }
      case Operacja::zapis: {
        // Found by inode rather than by name, so a write still reaches its file after a rename or
        // an unlink.
        const auto it = poino.find(k.ino);
        if (it != poino.end()) pliki[it->second].zmiany.push_back({false, k.od, k.dane});
        return;
      }
      case Operacja::fsync: {
        const auto it = poino.find(k.ino);
        if (it == poino.end()) return;
        Inode& f = pliki[it->second];
        // Order matters: a truncation clears what came before it, and a later write covers an
        // earlier one.
        for (const Zmiana& z : f.zmiany) zastosuj(f.trwale, z, z.dane.size());
        f.zmiany.clear();
        return;
      }
      case Operacja::przemianowanie:
      case Operacja::usuniecie: {
        const OpKatalogu o{k.op, k.nazwa, k.cel, -1};
        wykonaj(teraz, o);
        katalogowe.push_back(o);
        return;
      }
      case Operacja::fsynckatalogu:
        for (const OpKatalogu& o : katalogowe) wykonaj(trwale, o);
        katalogowe.clear();
        return;
    }
  }

  // The bytes of file id with the first `ile` of its changes (the last of
  // them cut to `ostatni` bytes when that is not negative).
  std::string tresc(int id, std::size_t ile, long long ostatni = -1) const {
    const Inode& f = pliki[static_cast<std::size_t>(id)];
    std::string t = f.trwale;
    for (std::size_t i = 0; i < ile && i < f.zmiany.size(); ++i) {
      const Zmiana& z = f.zmiany[i];
      // Only the last change asked for is cut; the earlier ones go in whole.
      const bool ciety = i + 1 == ile && ostatni >= 0;
      zastosuj(t, z, ciety ? static_cast<std::size_t>(ostatni) : z.dane.size());
    }
    return t;
  }
};

// How much of a file's unsynced changes a state keeps.
enum class Dane { cale, brak, pol };

}  // namespace

std::string Krok::opis() const {
  std::string s = nazwaop(op);
  if (!nazwa.empty()) s += " " + nazwa;
  if (op == Operacja::przemianowanie) s += " -> " + cel;
  return s;
}

Katalog zdejmij(const std::string& dir) {
  Katalog k;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return k;
  while (const dirent* e = readdir(d)) {
    const std::string p = dir + "/" + e->d_name;
    struct stat st;
    // lstat does not follow links, so symbolic links are left out along with subdirectories.
    if (lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    k[e->d_name] = {static_cast<std::uint64_t>(st.st_ino), readfile(p)};
  }
  closedir(d);
  return k;
}

Nagranie::Nagranie(const std::string& dir) : dir_(bezukosnika(dir)), poczatek_(zdejmij(dir_)) {
  for (const auto& [nazwa, p] : poczatek_) {
    znane_.push_back(p.ino);
    // A failed open stores -1, which the destructor skips.
    trzymane_.push_back(open((dir_ + "/" + nazwa).c_str(), O_RDONLY | O_CLOEXEC));
  }
  // Set before the observer is installed, since the handler dereferences it unchecked; zakoncz
  // clears the two in the opposite order.
  nagrywa = this;
  plikiobserwator = &obserwuj;
}

Nagranie::~Nagranie() {
  zakoncz();
  for (int fd : trzymane_)
    if (fd >= 0) close(fd);
}

void Nagranie::zakoncz() {
  // Makes a second call harmless, and keeps an older recording from switching off a newer one.
  if (nagrywa != this) return;
  plikiobserwator = nullptr;
  nagrywa = nullptr;
}

// Another descriptor of the file open on fd, its own open file (so that a
// lock taken on fd is not held by it), kept to the end of the recording.
void Nagranie::trzymaj(int fd) {
  trzymane_.push_back(open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
}

bool Nagranie::wkatalogu(const char* sciezka, std::string* nazwa) const {
  const std::string s = sciezka;
  const std::size_t u = s.rfind('/');
  // A bare name belongs to ".", and "/x" to "/". Nothing is resolved, so the run must spell the
  // directory as the constructor was given it.
  const std::string kat = u == std::string::npos ? "." : bezukosnika(s.substr(0, u == 0 ? 1 : u));
  if (kat != dir_) return false;
  // Without a slash u is npos, and u + 1 wraps to 0, which takes the whole string.
  if (nazwa != nullptr) *nazwa = s.substr(u + 1);
  return true;
}

void Nagranie::obserwuj(const Zdarzenie& z) {
  Nagranie& n = *nagrywa;
  // A write that failed after putting in some bytes still changed the file, so it is recorded with
  // those bytes.
  const bool pisze = z.op == Operacja::zapis && z.n > 0;
  if (!z.ok && !pisze) return;
  Krok k;
  k.op = z.op;
  switch (z.op) {
    case Operacja::otwarcie: {
      struct stat st;
      if (!n.wkatalogu(z.sciezka, &k.nazwa) || fstat(z.fd, &st) != 0) return;
      k.ino = static_cast<std::uint64_t>(st.st_ino);
      k.flagi = z.flagi;
      n.znane_.push_back(k.ino);
      n.trzymaj(z.fd);
      break;
    }
    case Operacja::zapis:
    case Operacja::fsync: {
      struct stat st;
      if (fstat(z.fd, &st) != 0) return;
      k.ino = static_cast<std::uint64_t>(st.st_ino);
      // Decided by inode, as the path may be out of date by now; the name taken below only serves
      // the description.
      if (std::find(n.znane_.begin(), n.znane_.end(), k.ino) == n.znane_.end()) return;
      n.wkatalogu(z.sciezka, &k.nazwa);
      if (z.op == Operacja::zapis) {
        k.od = z.od;
        k.dane.assign(static_cast<const char*>(z.dane), z.n);
      }
      break;
    }
    case Operacja::przemianowanie:
      if (!n.wkatalogu(z.sciezka, &k.nazwa) || !n.wkatalogu(z.cel, &k.cel)) return;
      break;
    case Operacja::usuniecie:
      if (!n.wkatalogu(z.sciezka, &k.nazwa)) return;
      break;
    case Operacja::fsynckatalogu:
      if (!n.wkatalogu(z.sciezka, &k.nazwa)) return;
      // The path names an entry of the directory, but the step concerns the directory itself.
      k.nazwa.clear();
      break;
  }
  n.kroki_.push_back(std::move(k));
}

Katalog bezstrat(const Katalog& poczatek, const std::vector<Krok>& kroki, std::size_t n) {
  Symulacja s(poczatek);
  for (std::size_t i = 0; i < n && i < kroki.size(); ++i) s.krok(kroki[i]);
  Katalog k;
  for (const auto& [nazwa, id] : s.teraz)
    k[nazwa] = {s.pliki[static_cast<std::size_t>(id)].ino, s.tresc(id, s.pliki[static_cast<std::size_t>(id)].zmiany.size())};
  return k;
}

// Replays n steps, then pairs each surviving set of names with each choice of surviving data,
// dropping repeats.
std::vector<Stan> stany(const Katalog& poczatek, const std::vector<Krok>& kroki, std::size_t n, Model m) {
  Symulacja s(poczatek);
  for (std::size_t i = 0; i < n && i < kroki.size(); ++i) s.krok(kroki[i]);

  // The names: every prefix of the directory's operations since its fsync,
  // and (zjednym) all of them but one.
  const std::size_t M = s.katalogowe.size();
  std::vector<std::pair<Nazwy, std::string>> nazwy;
  // M pending operations give M + 1 prefixes, from the durable names alone (k = 0) to all of them.
  for (std::size_t k = 0; k <= M; ++k) {
    Nazwy t = s.trwale;
    for (std::size_t j = 0; j < k; ++j) wykonaj(t, s.katalogowe[j]);
    nazwy.push_back({t, "dir " + std::to_string(k) + "/" + std::to_string(M)});
  }
  // Losing the last operation alone is already the prefix M - 1, so the loop stops before it: 3
  // operations add 2 variants.
  if (m == Model::zjednym)
    for (std::size_t bez = 0; bez + 1 < M; ++bez) {
      Nazwy t = s.trwale;
      for (std::size_t j = 0; j < M; ++j)
        if (j != bez) wykonaj(t, s.katalogowe[j]);
      nazwy.push_back({t, "dir all but " + std::to_string(bez + 1) + "/" + std::to_string(M)});
    }

  std::vector<Stan> w;
  std::set<std::string> byly;
  for (const auto& [t, opisnazw] : nazwy) {
    // The files these names reach that hold unsynced changes.
    std::vector<int> zmienione;
    // The search keeps a file with several names from being listed, and varied, twice.
    for (const auto& [nazwa, id] : t)
      if (!s.pliki[static_cast<std::size_t>(id)].zmiany.empty() &&
          std::find(zmienione.begin(), zmienione.end(), id) == zmienione.end())
        zmienione.push_back(id);
    std::vector<std::pair<std::map<int, Dane>, std::string>> warianty;
    auto wszystkie = [&](Dane d, const char* o) {
      std::map<int, Dane> w;
      for (int id : zmienione) w[id] = d;
      // With no pending data the three choices are the same state, so the description stays empty
      // and the key below keeps one.
      warianty.push_back({w, zmienione.empty() ? "" : o});
    };
    wszystkie(Dane::cale, "data kept");
    wszystkie(Dane::brak, "data lost");
    wszystkie(Dane::pol, "data half");
    // With a single changed file these repeat the lost and half states above, and are dropped as
    // equal.
    for (int id : zmienione) {
      std::string nazwa;
      for (const auto& [x, i] : t)
        if (i == id) nazwa = x;
      for (const auto& [d, o] : {std::pair{Dane::brak, " lost"}, std::pair{Dane::pol, " half"}}) {
        std::map<int, Dane> w;
        for (int i : zmienione) w[i] = i == id ? d : Dane::cale;
        warianty.push_back({w, nazwa + o});
      }
    }
    for (const auto& [dane, opisdanych] : warianty) {
      Stan st;
      for (const auto& [nazwa, id] : t) {
        const auto& f = s.pliki[static_cast<std::size_t>(id)];
        const auto it = dane.find(id);
        const Dane d = it == dane.end() ? Dane::cale : it->second;
        std::string tr;
        if (d == Dane::cale) {
          tr = s.tresc(id, f.zmiany.size());
        } else if (d == Dane::brak) {
          tr = s.tresc(id, 0);
        } else {
          // Rounded up, so one change "new1" gives ile = 1, cut to "ne"; three changes keep the
          // first whole and half of the second. Only files with pending changes get here, so ile -
          // 1 is a valid index.
          const std::size_t ile = (f.zmiany.size() + 1) / 2;
          tr = s.tresc(id, ile, static_cast<long long>(f.zmiany[ile - 1].dane.size() / 2));
        }
        st.pliki[nazwa] = {f.ino, std::move(tr)};
      }
      // Equal states once: the names, their files, and the bytes.
      std::string klucz;
      // The inode is part of the key, so equal bytes in a different file make a different state.
      // Contents enter as length and hash to keep the key short.
      for (const auto& [nazwa, p] : st.pliki)
        klucz += nazwa + '\0' + std::to_string(p.ino) + '\0' + std::to_string(p.tresc.size()) + '\0' +
                 std::to_string(std::hash<std::string>{}(p.tresc)) + '\0';
      if (!byly.insert(klucz).second) continue;
      st.klucz = std::move(klucz);
      st.opis = opisnazw + (opisdanych.empty() ? "" : ", " + opisdanych);
      w.push_back(std::move(st));
    }
  }
  return w;
}

std::map<std::uint64_t, std::uint64_t> poloz(const Katalog& pliki, const std::string& dir) {
  // The listing is complete before the first removal, so the directory is not changed while being
  // read.
  for (const auto& [nazwa, p] : zdejmij(dir)) std::remove((dir + "/" + nazwa).c_str());
  std::map<std::uint64_t, std::uint64_t> ina;
  std::map<std::uint64_t, std::string> pierwsza;  // the first name laid out of each inode
  for (const auto& [nazwa, p] : pliki) {
    const std::string sciezka = dir + "/" + nazwa;
    const auto it = pierwsza.find(p.ino);
    if (it != pierwsza.end()) {
      link(it->second.c_str(), sciezka.c_str());
      continue;
    }
    writefile(sciezka, p.tresc);
    struct stat st;
    // Lets the caller translate inode numbers stored inside the files, which no longer match once
    // these are written anew.
    if (stat(sciezka.c_str(), &st) == 0) ina[p.ino] = static_cast<std::uint64_t>(st.st_ino);
    pierwsza[p.ino] = sciezka;
  }
  return ina;
}

}  // namespace kep::test
