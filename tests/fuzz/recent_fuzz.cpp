// The recent-file list on any bytes: at most ten non-empty entries, and the entries that the file
// can hold write and read back unchanged.

#include "fuzz.h"

#include "document/recent.h"

#include <cstdint>

using namespace ped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList entries = parseRecentFile(pedfuzz::bytesOf(data, size));
    FUZZ_CHECK(entries.size() <= kRecentCapacity);
    QStringList storable;
    for (const QString &entry : entries) {
        FUZZ_CHECK(!entry.isEmpty());
        FUZZ_CHECK(!entry.contains(QChar(0)));
        if (isStorableRecentPath(entry))
            storable << entry;
    }
    const std::string file = encodeRecentForExit(entries);
    FUZZ_CHECK(parseRecentFile(file) == storable);
    FUZZ_CHECK(encodeRecentForExit(storable) == file);

    RecentList list([](const QString &) { return std::nullopt; });
    list.assign(entries);
    FUZZ_CHECK(list.count() == entries.size());
    return 0;
}
