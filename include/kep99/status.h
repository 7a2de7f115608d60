// The outcome of an operation of kep99 that can fail: opening a base,
// building it, merging the dictionary, taking the base lock, importing a
// lexicon. Errors travel up as these values to the front end, the one place
// that prints them; deep code says nothing and never ends the process.
//
// A status holds a code, the message the program writes for it (its own
// Polish text, byte for byte as the console shows it: ISO-8859-2) and the
// errno value of the system call that failed, 0 when none did.
#pragma once

#include <string>

#if defined(__GNUC__)
#define KEP99_API __attribute__((visibility("default")))
#else
#define KEP99_API
#endif

namespace kep99 {

enum class Code {
  ok = 0,
  not_found,    // a file or directory that is not there
  damaged,      // a file that is there but cannot be used as it is
  busy,         // another process held the base directory for longer than allowed
  io_error,     // a read, write, fsync or rename failed (see errno)
  invalid,      // a request that cannot be carried out as given
  interrupted,  // a terminating signal came first
};

class KEP99_API Status {
 public:
  Status() = default;  // success
  Status(Code code, std::string message, int errno_value = 0)
      : code_(code), message_(std::move(message)), errno_(errno_value) {}

  bool ok() const { return code_ == Code::ok; }
  explicit operator bool() const { return ok(); }
  Code code() const { return code_; }
  // The message in the program's own encoding, ISO-8859-2 (empty on success).
  const std::string& latin2_message() const { return message_; }
  // The message in UTF-8 without the line ends around it, followed by ": "
  // and the system's description of errno when there is one (strerror).
  std::string message() const;
  int errno_value() const { return errno_; }

 private:
  Code code_ = Code::ok;
  std::string message_;
  int errno_ = 0;
};

}  // namespace kep99
