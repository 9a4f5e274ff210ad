/*
 * Handles the clicks for help, About and the answer box; About changes visibility first and is
 * then announced.
 */
#include "platform/widgets/dialogs.h"
#include "ui/form1.h"

void TForm1::BHelpClick(TObject *)
{
    MessageDlg("If you need help then read help.txt", mtInformation);
}
void TForm1::BAboutClick(TObject *)
{
    About.show();
    announceAbout(true);
}
void TForm1::AboutClick(TObject *)
{
    About.hide();
    announceAbout(false);
}
void TForm1::GleftDblClick(TObject *) { answer.show(); }
void TForm1::Edit26DblClick(TObject *) { answer.hide(); }
