// What kind of file a path names. A directory opens but reads as nothing
// and tells no size, and opening a named pipe waits for a writer that may
// never come: kep99 keeps its base, dictionary and results in regular files
// only.
#pragma once

namespace kep {

// The suffix of the temporary name of a new file of a base: the files of a
// new generation (base/generation.h) and the dictionary's index.
constexpr const char* kNowy = ".nowy";

// 1 when path names a regular file (a symbolic link to one included).
int zwykly(const char* path);
// 1 when path names something that exists and is not a regular file.
int niezwykly(const char* path);
// Opens path for reading when it names a regular file: a descriptor, or -1
// with errno set (EISDIR or EINVAL for a name that is no regular file; a
// named pipe is not waited for).
int otworzzwykly(const char* path);

}  // namespace kep
