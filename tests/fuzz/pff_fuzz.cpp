// The project reader on any bytes: it never crashes, and a file that reads writes and reads back
// to the same case; what the writer writes reads and writes again to the same bytes. The same
// bytes as typed values: whatever the writer accepts reads back as it stored it.

#include "fuzz.h"

#include "document/pff.h"
#include "document/project.h"
#include "report/report.h"

#include <cstdint>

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

// A typed value is stored with blanks as U+3000, and a marker field holding "???" reads back empty.
std::string asStored(std::string_view typed, bool marker)
{
    std::string stored = storedForm(typed);
    return marker && stored == "???" ? std::string() : stored;
}

void checkTypedValue(std::string_view value)
{
    static const OperationalCase fresh = newOperationalCase(kToday);
    OperationalCase c = fresh;
    c.title = std::string(value);
    c.basic.anaman = std::string(value);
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
    FUZZ_CHECK(back.title == asStored(value, false));
    FUZZ_CHECK(back.basic.anaman == asStored(value, true));
    FUZZ_CHECK(back.obstacles[1].at(0).name == asStored(value, true));
    FUZZ_CHECK(back.flow == asStored(value, false));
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
