// The base menu: the build of the record file and hash file from the base
// source, the report on the base files, the list of special endings and the
// dictionary-writing switch.
#pragma once

namespace kep {

struct Menu;
struct Sesja;

void printm2(const Sesja& s);
// The report of "i".
void infobaza();
// The special endings, listed with three pauses for ENTER (the menu's "s").
void piszspec();
// The build of "d".
void budujbaze(Sesja& s);
// The menu, entered with "b" from the main menu, and its table.
void menubazy(Sesja& s);
const Menu& tablicabazy();

}  // namespace kep
