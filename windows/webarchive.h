#pragma once
// The web archive (MHTML) of an exported page, made to show its pictures wherever it is opened.

#include <QByteArray>

#include <optional>

namespace ped {

// The web engine saves a page's pictures into its archive under their own addresses, which for
// the reports are local files (file:). A browser opening the archive, the program's own among
// them, refuses to load local files into it, so the pictures stayed empty although they were in
// the archive. This names each such picture by a content id ("cid:") instead, in its part and
// wherever the page or its style sheets refer to it, which browsers take from the archive
// itself. An archive without local pictures comes back unchanged; nullopt when `mhtml` is no
// archive this can read.
std::optional<QByteArray> archiveWithPortablePictures(const QByteArray &mhtml);

} // namespace ped
