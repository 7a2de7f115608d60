#include "shell/report.h"

#include <cstdio>
#include <cstring>

#include "common/console.h"

namespace kep {

void piszzgloszenie(const std::string& tekst) {
  pisz("%s", tekst.c_str());
  std::fflush(ekran);
}

bool powiedz(const Status& s) {
  if (s.ok()) return true;
  if (!s.latin2_message().empty()) pisz("%s", s.latin2_message().c_str());
  // The system's cause, where it gave one, follows on standard error, so
  // that a full disk and a refused permission do not read the same; the
  // console's own text stays as it always was.
  if (s.errno_value() != 0) {
    std::fflush(ekran);
    std::fprintf(stderr, "kep99: %s\n", std::strerror(s.errno_value()));
  }
  return false;
}

}  // namespace kep
