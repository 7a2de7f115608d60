#include "analysis/word_reader.h"

namespace kep {

// TODO(analysis): not yet written.
int gs(char* word, char* note, std::FILE*) { word[0] = '\0'; note[0] = '\0'; return -1; }
int malalitera(int) { return 0; }

}  // namespace kep
