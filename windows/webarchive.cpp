#include "windows/webarchive.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>

namespace ped {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// One part of a multipart document: its header lines (continuations joined) and its body.
struct Part {
    QList<QByteArray> headers;
    QByteArray body;

    // The value of a header field, empty when the part has none.
    QByteArray field(const QByteArray &name) const
    {
        for (const QByteArray &line : headers) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    void setField(const QByteArray &name, const QByteArray &value)
    {
        headers.removeIf([&](const QByteArray &line) {
            const qsizetype colon = line.indexOf(':');
            return colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0;
        });
        headers.append(name + ": " + value);
    }
};

// Header lines of a block, a folded line (one that starts with a blank) joined to the one before.
QList<QByteArray> headerLines(const QByteArray &block)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : block.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!lines.isEmpty() && (text.startsWith(' ') || text.startsWith('\t')))
            lines.last() += ' ' + text.trimmed();
        else if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray fromQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=') {
            out += c;
            continue;
        }
        if (text.mid(i + 1, 2) == kLineEnd) { // a soft line break
            i += 2;
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            i += 1;
        } else if (i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Base64 in lines of 76 characters, as mail parts carry it.
QByteArray toBase64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + kLineEnd;
    return out;
}

// A part's body as bytes, and the same bytes put back in the part (as base64 when it changed).
QByteArray decodedBody(const Part &part)
{
    const QByteArray encoding = part.field("Content-Transfer-Encoding").toLower();
    if (encoding == "quoted-printable")
        return fromQuotedPrintable(part.body);
    if (encoding == "base64")
        return QByteArray::fromBase64(part.body);
    return part.body;
}

} // namespace

std::optional<QByteArray> archiveWithPortablePictures(const QByteArray &mhtml)
{
    const qsizetype headerEnd = mhtml.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> topHeaders = headerLines(mhtml.left(headerEnd));
    QByteArray boundary;
    for (const QByteArray &line : topHeaders) {
        const QRegularExpressionMatch m = QRegularExpression(
            QString::fromLatin1(R"re(^content-type:\s*multipart/related;.*boundary="?([^";]+)"?)re"),
            QRegularExpression::CaseInsensitiveOption)
                                              .match(QString::fromLatin1(line));
        if (m.hasMatch())
            boundary = m.captured(1).toLatin1();
    }
    if (boundary.isEmpty())
        return std::nullopt;

    // The parts between the delimiter lines "--boundary", up to the closing "--boundary--".
    const QByteArray delimiter = "--" + boundary;
    QList<Part> parts;
    qsizetype at = mhtml.indexOf(delimiter, headerEnd);
    bool closed = false;
    while (at >= 0) {
        const qsizetype lineEnd = mhtml.indexOf(kLineEnd, at);
        if (mhtml.mid(at + delimiter.size(), 2) == "--") {
            closed = true;
            break;
        }
        if (lineEnd < 0)
            return std::nullopt;
        const qsizetype start = lineEnd + 2;
        const qsizetype next = mhtml.indexOf(kLineEnd + delimiter, start - 2);
        if (next < 0)
            return std::nullopt;
        const QByteArray text = next >= start ? mhtml.mid(start, next - start) : QByteArray();
        const qsizetype blank = text.indexOf("\r\n\r\n");
        Part part;
        part.headers = headerLines(blank < 0 ? text : text.left(blank));
        part.body = blank < 0 ? QByteArray() : text.mid(blank + 4);
        parts.append(part);
        at = next + 2;
    }
    if (!closed || parts.isEmpty())
        return std::nullopt;

    // Every picture stored under a local file's address gets a content id of its own.
    QMap<QByteArray, QByteArray> renamed;
    for (Part &part : parts) {
        const QByteArray location = part.field("Content-Location");
        if (!part.field("Content-Type").toLower().startsWith("image/") || !location.toLower().startsWith("file:"))
            continue;
        const QByteArray id = "picture-" + QByteArray::number(renamed.size() + 1) + "@pedestrian.archive";
        renamed.insert(location, "cid:" + id);
        part.setField("Content-ID", '<' + id + '>');
        part.setField("Content-Location", "cid:" + id);
    }
    if (renamed.isEmpty())
        return mhtml;
    // The page and its style sheets refer to them by their new names: quoted attribute values
    // and url() values.
    for (Part &part : parts) {
        const QByteArray type = part.field("Content-Type").toLower();
        if (!type.startsWith("text/html") && !type.startsWith("text/css"))
            continue;
        QByteArray text = decodedBody(part);
        const QByteArray before = text;
        static const char *const enclosures[][2] = { { "\"", "\"" }, { "'", "'" }, { "(", ")" } };
        for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
            for (const auto &enclosure : enclosures)
                text.replace(enclosure[0] + it.key() + enclosure[1], enclosure[0] + it.value() + enclosure[1]);
        if (text == before)
            continue;
        part.body = toBase64Lines(text);
        part.setField("Content-Transfer-Encoding", "base64");
    }

    QByteArray out = mhtml.left(headerEnd) + "\r\n\r\n";
    for (const Part &part : parts) {
        out += delimiter + kLineEnd;
        for (const QByteArray &line : part.headers)
            out += line + kLineEnd;
        // The line end before the next delimiter belongs to the delimiter.
        out += kLineEnd + part.body + kLineEnd;
    }
    out += delimiter + "--" + kLineEnd;
    return out;
}

} // namespace ped
