#include "shell/state.h"

namespace kep {

char gdzieitok[kSciezka];
char gdziebaza[kSciezka];
char gdziehash[kSciezka];
char gdzieslow[kSciezka];
char gdzieslowbak[kSciezka];
char katbaza[kSciezka];

int batch;
int bezslow;
int tylkowlasne;
int sspec;
int filtrowac;

std::FILE* Infile;
int Infi;
std::FILE* wynfile;
std::FILE* brakfile;

char INFORM[kForma];
char nawias[kNawias];

}  // namespace kep
