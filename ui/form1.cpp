#include "ui/form1.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1() { createWindow("Lettergrim", 262, 186, 552, 380); }
TForm1::~TForm1() { destroyWindow(); }
