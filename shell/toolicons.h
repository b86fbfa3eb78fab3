#pragma once
// The tool bar's pictures, drawn at start-up: painting a few small pictures is much cheaper than
// decoding the style's picture files, and start-up time matters.

#include <QIcon>

namespace ped {

enum class ToolIcon {
    New,
    Open,
    Save,
    Cut,
    Copy,
    Paste,
    TileVertical,
    Cascade,
    Arrange,
    Print,
    Browser,
    Undo,
    Redo,
    Back,
    Forward,
    Stop,
    Refresh,
    Home,
    Search,
};

QIcon toolIcon(ToolIcon kind);

} // namespace ped
