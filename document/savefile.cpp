#include "document/savefile.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

namespace ped {

std::optional<std::string> writeFileAtomically(const std::string &path, std::string_view bytes)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

FileContents readWholeFile(const std::string &path, std::size_t maxBytes)
{
    FileContents result;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString().toStdString();
        return result;
    }
    // One byte more than allowed tells an oversized file from one of exactly the limit.
    const QByteArray data = file.read(static_cast<qint64>(maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString().toStdString();
        return result;
    }
    if (static_cast<std::size_t>(data.size()) > maxBytes) {
        result.tooLarge = true;
        return result;
    }
    result.bytes = data.toStdString();
    return result;
}

} // namespace ped
