// Walking the window tree, for the framework's own sources.
#pragma once

struct WindowModel;

namespace window_tree {
// The dialog (or other top-level window) a window belongs to; itself when it has no parent.
const WindowModel* TopLevelOf(const WindowModel* model);
}  // namespace window_tree
