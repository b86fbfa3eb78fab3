#pragma once
// User-visible texts of both languages, keyed by the place where they appear
// ("Window.control.property" or "Window.handler.message"). One Chinese text can have
// several English ones, so the key is the place, never the Chinese text.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

enum class Language { Chinese, English };

// The desktop programs set this once in main(), from their build; the batch program from --lang.
void setLanguage(Language language);
Language language();
bool isEnglish();

// The text at `key` in the current language (UTF-8). An unknown key is a programming error:
// it returns "<key>" so that the fault shows on screen and in tests.
const std::string &text(std::string_view key);
const std::string &text(std::string_view key, Language language);
bool hasText(std::string_view key);

// A message with numbered places: "%1", "%2", ... are replaced by the arguments in order (an
// argument's own "%1" stays as it is).
std::string fillMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

struct TextEntry {
    const char *key;
    const char *chinese;
    const char *english;
};
// Every entry of both tables, for the table-consistency tests.
const std::vector<TextEntry> &allTexts();

} // namespace ped
