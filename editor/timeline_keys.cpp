#include "editor/controller.h"

std::optional<Request> timelineKey(Controller&, Document&, const EditorKey&) { return std::nullopt; }
