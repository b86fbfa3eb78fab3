#pragma once
// Files for the start dialog and recent-list tests: project files, their times and pedfile.ini.

#include "document/pff.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/time.h>

namespace ped::test {

// A real operational project at `path`, last changed at `time`.
inline void writeProjectFile(const QString &path, const QDateTime &time)
{
    const WriteResult written = writeProject(newOperationalCase(CalendarDate { 2026, 1, 5 }), path.toStdString());
    ASSERT_TRUE(written.ok()) << written.message();
    const timeval times[2] = { { time.toSecsSinceEpoch(), 0 }, { time.toSecsSinceEpoch(), 0 } };
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// pedfile.ini as the program writes it, for ASCII paths.
inline QByteArray pedfileBytes(const QStringList &paths)
{
    QByteArray out;
    for (int i = 0; i < paths.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += paths[i].toUtf8() + (i + 1 == paths.size() ? "??" : "?");
    }
    return out;
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// 10:00 on a fixed day plus `minutes`: later minutes are newer files.
inline QDateTime minute(int minutes)
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0)).addSecs(60 * minutes);
}

} // namespace ped::test
