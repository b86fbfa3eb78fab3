#pragma once
// Code page 950 (Big5 with the Windows extensions): UTF-8 inside the program, CP950 bytes in
// project files, pedfile.ini and reports. The mapping is glibc's CP950 table, extended with the
// user-defined area (lead bytes 0x81-0xA0 and 0xFA-0xFE), which maps to the private use area
// U+E000-U+F6B0 as the Windows code page does, so that such characters read and write unchanged.
// The ten codes glibc reads as duplicates of other codes (A2CC, A2CE, F9E9-F9EB, F9F9-F9FD) read
// as the same character followed by the variation selector U+FE00, which shows the same glyph
// and which the encoder takes together with the character, so that every code writes back as
// the same bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ped {

// True when code page 950 holds `c` on its own (U+FE00 only after a character of a repeated
// code). Table look-up, cheap enough to call on every key press.
bool canEncodeCp950(char32_t c);

// True when every character of the UTF-8 text can be written in code page 950 (false for
// invalid UTF-8 as well).
bool isCp950Encodable(std::string_view utf8);

// UTF-8 to CP950. On failure returns nullopt and, when `badChar` is given, stores the first
// character that cannot be written (as UTF-8), or the text "\xNN" for a byte that is not UTF-8.
std::optional<std::string> toCp950(std::string_view utf8, std::string *badChar = nullptr);

// CP950 to UTF-8. Returns nullopt for bytes that are not CP950 (a lone lead byte, an invalid
// trail byte, an unassigned code); `badOffset` then receives the offset of the first of them.
std::optional<std::string> fromCp950(std::string_view bytes, std::size_t *badOffset = nullptr);

// The number of CP950 bytes the UTF-8 text takes; nullopt when it cannot be written.
std::optional<std::size_t> cp950ByteLength(std::string_view utf8);

// UTF-8 helpers shared by the codec's users.
// Decodes one character at `pos` and advances `pos`; nullopt (and `pos` unchanged) at invalid UTF-8.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t &pos);
void appendUtf8(std::string &out, char32_t c);

} // namespace ped
