#pragma once
// Project files (extension PFF): one value per token, separated by white space, one record per
// line, CR LF line ends, code page 950. The first value says which layout follows: 0 an
// operational case, 1 a planning case.
//
// A value can hold neither white space nor be empty, so the writer
//  - writes an empty basic-data text, obstacle name or obstacle width as "???" (read back as empty);
//  - writes every blank, tab or line break inside a value as the full-width space U+3000;
//  - refuses any other empty value except the last of the file, a character code page 950 cannot
//    hold, another control character, and a value longer than 255 bytes in code page 950.
// The reader gives back the blanks the user typed: a run of U+3000 stays U+3000 only between two
// non-ASCII characters (full-width spacing inside Chinese text) and reads as ASCII blanks
// elsewhere. It refuses a value holding a control character other than the separators.

#include "document/cases.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ped {

constexpr std::size_t kMaxValueBytes = 255;

using Project = std::variant<OperationalCase, PlanningCase>;

inline AnalysisType analysisType(const Project &project)
{
    return std::holds_alternative<PlanningCase>(project) ? AnalysisType::Planning : AnalysisType::Operational;
}

// ---- writing

enum class WriteStatus {
    Ok,
    EmptyValue, // a value that the layout cannot leave empty
    BadCharacter, // a character code page 950 cannot hold
    ControlCharacter, // a control character other than blank, tab or line break
    TooLong, // more than 255 bytes in code page 950
    CannotWrite, // the file could not be written; the old file is unchanged
};

struct WriteResult {
    WriteStatus status = WriteStatus::Ok;
    std::string field; // which value, as the user knows it (current language)
    std::string detail; // the refused character, or the system's reason for a failed write
    std::string bytes; // encodeProject: the file's bytes
    bool ok() const { return status == WriteStatus::Ok; }
    std::string message() const; // one line for the user, current language
};

// The bytes of the project file of the case, or the reason it cannot be written.
WriteResult encodeProject(const OperationalCase &project);
WriteResult encodeProject(const PlanningCase &project);
WriteResult encodeProject(const Project &project);

// Encodes and writes through a temporary file renamed into place: on any failure the file at
// `path` keeps its old contents. `path` is UTF-8.
WriteResult writeProject(const OperationalCase &project, const std::string &path);
WriteResult writeProject(const PlanningCase &project, const std::string &path);
WriteResult writeProject(const Project &project, const std::string &path);

// ---- reading

enum class ReadStatus {
    Ok,
    CannotOpen, // missing or unreadable file, or not a regular file (a pipe, a device)
    NotAProject, // the first value is not 0 or 1
    Malformed, // truncated or broken: `line`, `expected` and `found` say where and what
};

struct ReadResult {
    ReadStatus status = ReadStatus::CannotOpen;
    std::optional<Project> project; // only when status is Ok
    int line = 0; // Malformed: the line of the offending value (1-based)
    std::string expected; // Malformed: what the layout has there (current language)
    std::string found; // Malformed: the value found (UTF-8 where it decodes)
    std::string reason; // Malformed: the complete explanation; CannotOpen: the system's reason
    std::vector<std::string> warnings; // read anyway, e.g. an unreadable date replaced by today's
    // A planning case: its design level exactly as stored ("3", or "03" and "+3" that read as 3).
    std::string designLevelText;
    bool notRecomputed = false; // openProject: an input is not a number, the stored results kept
    bool ok() const { return status == ReadStatus::Ok; }
    std::string message() const; // one line for the user, current language
};

// Reads the bytes of a project file. `today` replaces a date that cannot be read.
ReadResult parseProject(std::string_view bytes, const CalendarDate &today);
// Reads the file at `path` (UTF-8).
ReadResult readProject(const std::string &path, const CalendarDate &today);

// A date token as the files hold it: year/month/day ("2026/1/5", leading zeros allowed) or
// ISO ("2026-01-05"); nullopt for anything else or a day that does not exist.
std::optional<CalendarDate> parseDate(std::string_view text);

// The value as it is stored (blanks, tabs and line breaks as U+3000). Exposed for the byte-limit
// checks of the entry fields, which count the stored form.
std::string storedForm(std::string_view value);

} // namespace ped
