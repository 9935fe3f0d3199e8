#include "editor/controller.h"

Request Controller::handle(const EditorKey& key) {
    message_.clear();
    if (timelineFocus) return timelineKey(*this, doc_, key).value_or(Request{});
    return canvasKey(key);
}

Request Controller::saved(const std::string&, bool, const std::string&) { return {}; }
Request Controller::named(const std::optional<std::string>&) { return {}; }
Request Controller::canvasKey(const EditorKey& key) {
    return timelineKey(*this, doc_, key).value_or(Request{});
}
