#include "ui/form1.h"

void TForm1::startClick(TObject *) { }
