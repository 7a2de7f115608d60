#include "kep99/status.h"

#include <cstring>

#include "common/latin2.h"

namespace kep99 {

std::string Status::message() const {
  std::string m = kep::doutf8(message_);
  if (errno_ != 0) {
    if (!m.empty()) m += ": ";
    m += std::strerror(errno_);
  }
  return m;
}

}  // namespace kep99
