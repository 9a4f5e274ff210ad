#include "ui/form1.h"

void TForm1::Timer1Timer(TObject *) { }
void TForm1::Button1Click(TObject *) { }
void TForm1::takeGuess(TButton &, char) { }
void TForm1::butaClick(TObject *) { takeGuess(buta, 'a'); }
void TForm1::butbClick(TObject *) { takeGuess(butb, 'b'); }
void TForm1::butcClick(TObject *) { takeGuess(butc, 'c'); }
void TForm1::butdClick(TObject *) { takeGuess(butd, 'd'); }
void TForm1::buteClick(TObject *) { takeGuess(bute, 'e'); }
void TForm1::butfClick(TObject *) { takeGuess(butf, 'f'); }
void TForm1::butgClick(TObject *) { takeGuess(butg, 'g'); }
void TForm1::buthClick(TObject *) { takeGuess(buth, 'h'); }
void TForm1::butiClick(TObject *) { takeGuess(buti, 'i'); }
void TForm1::butjClick(TObject *) { takeGuess(butj, 'j'); }
void TForm1::butkClick(TObject *) { takeGuess(butk, 'k'); }
void TForm1::butlClick(TObject *) { takeGuess(butl, 'l'); }
void TForm1::butmClick(TObject *) { takeGuess(butm, 'm'); }
void TForm1::butnClick(TObject *) { takeGuess(butn, 'n'); }
void TForm1::butoClick(TObject *) { takeGuess(buto, 'o'); }
void TForm1::butpClick(TObject *) { takeGuess(butp, 'p'); }
void TForm1::butqClick(TObject *) { takeGuess(butq, 'q'); }
void TForm1::butrClick(TObject *) { takeGuess(butr, 'r'); }
void TForm1::butsClick(TObject *) { takeGuess(buts, 's'); }
void TForm1::buttClick(TObject *) { takeGuess(butt, 't'); }
void TForm1::butuClick(TObject *) { takeGuess(butu, 'u'); }
void TForm1::butvClick(TObject *) { takeGuess(butv, 'v'); }
void TForm1::butwClick(TObject *) { takeGuess(butw, 'w'); }
void TForm1::butxClick(TObject *) { takeGuess(butx, 'x'); }
void TForm1::butyClick(TObject *) { takeGuess(buty, 'y'); }
void TForm1::butzClick(TObject *) { takeGuess(butz, 'z'); }
