#include "ui/form1.h"

void TForm1::reloadHighScores() { }
void TForm1::checkRecords() { }
void TForm1::savePendingNames() { }
void TForm1::topGleftDblClick(TObject *) { }
