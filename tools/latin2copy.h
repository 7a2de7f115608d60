// The ISO-8859-2 copy of a C++ source, for compilers whose execution
// character set can only be UTF-8 (clang). kep99's sources are UTF-8 and
// every ordinary string and character literal of them must become
// ISO-8859-2 bytes, as GCC makes them with -fexec-charset=ISO-8859-2. The
// copy is the source with each non-ASCII character of an ordinary literal
// (and each universal character name \uXXXX, \UXXXXXXXX there) written as
// the octal escape of its ISO-8859-2 byte: "łąka" becomes "\263\261ka".
// Everything else stays as it is: comments, identifiers, u8"", u"", U"" and
// L"" literals (whose characters are not of the execution character set),
// escapes already written. A raw literal R"(...)" cannot hold escapes; it
// is cut around each such character into adjacent literals that the
// compiler joins again: R"(ą)" becomes R"()" "\261" R"()".
//
// The copy keeps the lines of the source, so that a "#line" directive in
// front of it makes diagnostics, __FILE__ and debugging information name
// the source itself.
#pragma once

#include <string>
#include <string_view>

namespace kep::narzedzia {

// Copies src as described above into out. Returns false, with a message in
// blad ("LINE: ..."), when a literal holds a character that ISO-8859-2
// lacks or bytes that are not UTF-8; GCC rejects such a literal too.
bool latin2kopia(std::string_view src, std::string& out, std::string& blad);

}  // namespace kep::narzedzia
