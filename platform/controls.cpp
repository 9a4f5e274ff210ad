/*
 * Gives the controls bodies that do almost nothing. Setters drop their arguments and getters
 * return false or empty text, except for the colour of a TEdit, which is stored and read back. The
 * create methods build no widgets, and the timer methods start nothing and deliver no ticks.
 */
#include "platform/controls.h"

#include <QWidget>

std::uint32_t colorToRgb(TColor) { return 0; }
// Runs the handler at once on the caller's stack, so an exception from it reaches the caller.
void dispatch(const std::function<void()> &handler) { handler(); }
void TControl::setVisible(bool) { }
bool TControl::isVisible() const { return false; }
void TControl::setEnabled(bool) { }
bool TControl::isEnabled() const { return false; }
// Keeps only the widget pointer; the parent and the position are ignored.
void TControl::attach(QWidget *w, TControl &, int, int, int, int) { m_widget = w; }
void TEdit::create(TControl &, int, int, int, int) { }
std::string TEdit::text() const { return {}; }
void TEdit::setText(const std::string &) { }
TColor TEdit::color() const { return m_color; }
void TEdit::setColor(TColor c) { m_color = c; }
bool TEdit::isReadOnly() const { return false; }
void TEdit::setReadOnly(bool) { }
void TButton::create(TControl &, int, int, int, int, const std::string &) { }
std::string TButton::caption() const { return {}; }
void TCheckBox::create(TControl &, int, int, int, int, const std::string &) { }
bool TCheckBox::isChecked() const { return false; }
void TCheckBox::setChecked(bool) { }
void TMemo::create(TControl &, int, int, int, int) { }
void TMemo::setLines(const std::string &) { }
void TImage::create(TControl &, int, int, int, int) { }
void TImage::loadPicture(const std::string &) { }
struct TTimer::Impl
{
};
TTimer::TTimer() { }
TTimer::~TTimer() { }
void TTimer::create(TControl &, int) { }
void TTimer::setEnabled(bool) { }
bool TTimer::isEnabled() const { return false; }
void TTimer::deliverTick() { }
TForm::TForm() { }
TForm::~TForm() { }
void TForm::createWindow(const std::string &, int, int, int, int) { }
std::string TForm::caption() const { return {}; }
void TForm::showWindow() { }
void TForm::destroyWindow() { }
