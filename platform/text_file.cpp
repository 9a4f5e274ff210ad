#include "platform/text_file.h"

struct TextFile::Impl
{
};
TextFile::TextFile() : m(std::make_unique<Impl>()) { }
TextFile::~TextFile() = default;
void TextFile::assign(const std::string &) { }
void TextFile::reset() { }
void TextFile::rewrite() { }
std::string TextFile::readLine() { return {}; }
void TextFile::writeLine(const std::string &) { }
void TextFile::close() { }
bool TextFile::isOpen() const { return false; }
void textfile_testing::failWriteAfter(int) { }
void textfile_testing::crashBeforeReplace(bool) { }
