#include "kep99/status.h"

#include <cstring>
#include <string_view>

#include "common/latin2.h"

namespace kep99 {

std::string Status::message() const {
  // The program's messages stand between line ends of the console; the
  // text alone is the message.
  std::string_view t = message_;
  while (!t.empty() && (t.front() == '\n' || t.front() == ' ')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.remove_suffix(1);
  std::string m = kep::doutf8(t);
  if (errno_ != 0) {
    if (!m.empty()) m += ": ";
    m += std::strerror(errno_);
  }
  return m;
}

}  // namespace kep99
