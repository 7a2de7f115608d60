/*
 * Storage for the base's paths, all empty strings until ustawsciezki fills them.
 */
#include "shell/state.h"

namespace kep {

char gdzieitok[kSciezka];
char gdziebaza[kSciezka];
char gdziehash[kSciezka];
char gdzieslow[kSciezka];
char gdzieslowbak[kSciezka];
char katbaza[kSciezka];

}  // namespace kep
