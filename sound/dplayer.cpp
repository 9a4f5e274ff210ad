#include "ui/form1.h"

void TForm1::dplayer(std::string) { }
