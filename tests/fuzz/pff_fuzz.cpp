// The project reader on any bytes: it never crashes, and a file that reads writes and reads back
// to the same case (read, write, read gives the same text); what the writer writes reads and
// writes again to the same bytes. The same bytes as typed values: whatever the writer accepts
// reads back as typed, with only the kind of its blanks changed where the file cannot tell them.

#include "fuzz.h"

#include "document/cp950.h"
#include "document/pff.h"
#include "document/project.h"
#include "report/report.h"

#include <cstdint>
#include <string>

using namespace ped;

namespace {

const CalendarDate kToday { 2026, 1, 5 };

const LevelTables &tables()
{
    static const LevelTables t = parseLevelTables("22 23 16 29 33 23 48 49 33 59 66 43 72 82 56 9999 9999 9999").tables;
    return t;
}

void checkWritesBack(const Project &project)
{
    const WriteResult written = encodeProject(project);
    if (!written.ok()) {
        // Reading takes values of any length; only the writer holds them to the format's limit.
        FUZZ_CHECK(written.status == WriteStatus::TooLong);
        FUZZ_CHECK(!written.message().empty());
        return;
    }
    const ReadResult again = parseProject(written.bytes, kToday);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.warnings.empty());
    FUZZ_CHECK(*again.project == project);
    FUZZ_CHECK(encodeProject(*again.project).bytes == written.bytes);
}

bool isBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x3000;
}

std::u32string codePoints(std::string_view utf8)
{
    std::u32string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = decodeUtf8(utf8, pos);
        FUZZ_CHECK(c.has_value());
        out += *c;
    }
    return out;
}

// A typed value reads back with every character kept and every blank (blank, tab, line break,
// U+3000) in its place as one blank; each run of them reads as U+3000 exactly when it stands
// between two non-ASCII characters, else as ASCII blanks. A marker field holding "???" reads
// back empty.
void checkReadsAsTyped(std::string_view typed, const std::string &back, bool marker)
{
    if (marker && typed == "???") {
        FUZZ_CHECK(back.empty());
        return;
    }
    const std::u32string t = codePoints(typed);
    const std::u32string b = codePoints(back);
    FUZZ_CHECK(t.size() == b.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        FUZZ_CHECK(isBlank(t[i]) == isBlank(b[i]));
        if (!isBlank(t[i]))
            FUZZ_CHECK(t[i] == b[i]);
    }
    for (std::size_t i = 0; i < b.size();) {
        if (!isBlank(b[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < b.size() && isBlank(b[end]))
            ++end;
        const bool wide = i > 0 && b[i - 1] >= 0x80 && end < b.size() && b[end] >= 0x80;
        for (std::size_t j = i; j < end; ++j)
            FUZZ_CHECK(b[j] == (wide ? char32_t(0x3000) : char32_t(' ')));
        i = end;
    }
}

void checkTypedValue(std::string_view value)
{
    static const OperationalCase fresh = newOperationalCase(kToday);
    OperationalCase c = fresh;
    c.title = std::string(value);
    c.basic.analyst = std::string(value);
    c.obstacles[1].at(0).name = std::string(value);
    c.flow = std::string(value);
    const WriteResult written = encodeProject(c);
    if (!written.ok()) {
        FUZZ_CHECK(!written.message().empty());
        return;
    }
    const ReadResult read = parseProject(written.bytes, kToday);
    FUZZ_CHECK(read.ok());
    const auto &back = std::get<OperationalCase>(*read.project);
    checkReadsAsTyped(value, back.title, false);
    checkReadsAsTyped(value, back.basic.analyst, true);
    checkReadsAsTyped(value, back.obstacles[1].at(0).name, true);
    checkReadsAsTyped(value, back.flow, false);
    // Saved again, the value gives the same bytes.
    FUZZ_CHECK(encodeProject(back).bytes == written.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = pedfuzz::bytesOf(data, size);

    const ReadResult read = parseProject(bytes, kToday);
    if (read.ok()) {
        checkWritesBack(*read.project);
        // As the windows and the batch program open it: recompute, then write the report.
        const ReadResult opened = openProjectBytes(bytes, &tables(), kToday);
        FUZZ_CHECK(opened.ok());
        checkWritesBack(*opened.project);
        FUZZ_CHECK(!projectReport(*opened.project, "/a b/Orq.gif", "", Language::Chinese).empty());
    } else {
        FUZZ_CHECK(!read.project);
        FUZZ_CHECK(read.status == ReadStatus::NotAProject || !read.message().empty());
        // Messages quote tokens cut short, never the whole of a long one.
        FUZZ_CHECK(read.message().size() < 1024);
    }
    for (const std::string &warning : read.warnings)
        FUZZ_CHECK(warning.size() < 1024);

    checkTypedValue(bytes);
    return 0;
}
