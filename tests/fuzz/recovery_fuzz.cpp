// The recovery copies' companion on any bytes: read only when complete, and what is read writes
// back as the same bytes and reads back unchanged.

#include "fuzz.h"

#include "document/recovery.h"

#include <cstdint>

using namespace ped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = pedfuzz::bytesOf(data, size);
    const std::optional<RecoveryInfo> info = parseRecoveryInfo(bytes);
    if (!info)
        return 0;
    FUZZ_CHECK(qsizetype(size) <= kMaxRecoveryInfoBytes);
    FUZZ_CHECK(info->changed.isValid());
    FUZZ_CHECK(info->kind == AnalysisType::Operational || info->kind == AnalysisType::Planning);
    const QByteArray written = encodeRecoveryInfo(*info);
    const std::optional<RecoveryInfo> back = parseRecoveryInfo(written.toStdString());
    FUZZ_CHECK(back && *back == *info);
    FUZZ_CHECK(encodeRecoveryInfo(*back) == written);
    return 0;
}
