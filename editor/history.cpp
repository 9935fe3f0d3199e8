/*
 * Keeps undo as two stacks of steps, done_ and undone_. Each step holds one Change, or a
 * ChangeList of several, with the places before and after it. open and close bracket a step with a
 * nesting count, and record adds changes to the open step. Closing a non-empty step pushes it on
 * done_ with a fresh serial and drops undone_. undo and redo move steps between the stacks, and
 * bytes_ counts what both hold.
 */
#include "editor/history.h"

#include <vector>

namespace {

// Several changes made as one step, undone in reverse order.
class ChangeList final : public Change {
  public:
    std::vector<std::unique_ptr<Change>> changes;
    void undo(Document& doc) override {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) (*it)->undo(doc);
    }
    void redo(Document& doc) override {
        for (auto& c : changes) c->redo(doc);
    }
    size_t bytes() const override {
        // Counts the list's slots as well as its entries, since capacity is what is held.
        size_t n = sizeof(*this) + changes.capacity() * sizeof(changes[0]);
        for (const auto& c : changes) n += c->bytes();
        return n;
    }
};

} // namespace

History::PackedPlace History::pack(const Place& p) {
    // Only frames within int16_t and rows and columns 0 to 255 come back unchanged from unpack.
    return {int16_t(p.frame), uint8_t(p.row), uint8_t(p.col), p.lower};
}

Place History::unpack(const PackedPlace& p) { return {p.frame, p.row, p.col, p.lower}; }

void History::open(const Place& before) {
    // Only the outermost open starts a step; nested opens only deepen the count, so the step keeps
    // the first `before`.
    if (depth_++ == 0) open_ = Step{nullptr, pack(before), pack(before), 0};
}

void History::record(std::unique_ptr<Change> change) {
    if (!change) return;
    bool opened = depth_ == 0;
    // A change recorded with nothing open becomes its own step, both its places being the last
    // step's end, or a default Place when there is none.
    if (opened) open(done_.empty() ? Place{} : unpack(done_.back().after));
    if (!open_.change) {
        open_.change = std::move(change);
    } else {
        // A second change turns the single change into a ChangeList holding both, so a one-change
        // step needs no list.
        auto* list = dynamic_cast<ChangeList*>(open_.change.get());
        if (!list) {
            auto made = std::make_unique<ChangeList>();
            made->changes.push_back(std::move(open_.change));
            list = made.get();
            open_.change = std::move(made);
        }
        list->changes.push_back(std::move(change));
    }
    if (opened) close(unpack(open_.before));
}

Change* History::openLast() {
    if (depth_ == 0 || !open_.change) return nullptr;
    if (auto* list = dynamic_cast<ChangeList*>(open_.change.get())) return list->changes.back().get();
    return open_.change.get();
}

void History::replaceOpenLast(std::unique_ptr<Change> change) {
    if (depth_ == 0 || !open_.change || !change) return;
    if (auto* list = dynamic_cast<ChangeList*>(open_.change.get()))
        list->changes.back() = std::move(change);
    else
        open_.change = std::move(change);
}

void History::close(const Place& after) {
    // Only the close that brings depth_ to 0 ends the step; a close at depth 0 does nothing.
    if (depth_ == 0 || --depth_ > 0) return;
    // A step with no change is dropped, leaving undone_ as it was.
    if (!open_.change) return;
    open_.after = pack(after);
    open_.serial = nextSerial_++;
    // A new step leaves the undone steps unreachable, so their memory leaves the count before they
    // are freed.
    for (const Step& s : undone_) bytes_ -= sizeof(Step) + s.change->bytes();
    undone_.clear();
    bytes_ += sizeof(Step) + open_.change->bytes();
    done_.push_back(std::move(open_));
    open_ = Step{};
}

void History::abandon(Document& doc) {
    if (depth_ == 0) return;
    depth_ = 0;
    // The whole open step is undone however deep the nesting, since depth_ is reset first.
    if (open_.change) open_.change->undo(doc);
    open_ = Step{};
}

bool History::undo(Document& doc, Place& shown) {
    if (depth_ > 0) {
        // Setting the depth to 1 lets one close end the step at once, at its start, so an open
        // step is the one undone.
        depth_ = 1;
        close(unpack(open_.before));
    }
    if (done_.empty()) return false;
    Step step = std::move(done_.back());
    done_.pop_back();
    step.change->undo(doc);
    shown = unpack(step.before);
    undone_.push_back(std::move(step));
    return true;
}

bool History::redo(Document& doc, Place& shown) {
    if (depth_ > 0 || undone_.empty()) return false;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    step.change->redo(doc);
    shown = unpack(step.after);
    done_.push_back(std::move(step));
    return true;
}

void History::clear() {
    done_.clear();
    undone_.clear();
    open_ = Step{};
    depth_ = 0;
    bytes_ = 0;
}
