#include "ui/form1.h"

void TForm1::BHelpClick(TObject *) { }
void TForm1::BAboutClick(TObject *) { }
void TForm1::AboutClick(TObject *) { }
void TForm1::GleftDblClick(TObject *) { }
void TForm1::Edit26DblClick(TObject *) { }
