// Undo kept as changes, never as copies of the document: a step is a list of
// changes, each able to undo and redo itself, with the place to show after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class Document;

// One change to a document, already made when it is recorded.
class Change {
  public:
    virtual ~Change() = default;
    virtual void undo(Document&) = 0;
    virtual void redo(Document&) = 0;
    // The memory it holds, its own object included.
    virtual size_t bytes() const = 0;
};

// Where the editor stands: the frame shown and the cursor in it.
struct Place {
    int frame = 0;
    int row = 0, col = 0; // cell
    bool lower = false;   // the lower half of the cell, in half-block mode
    bool operator==(const Place&) const = default;
};

class History {
  public:
    // Opens a step that starts at `before`. Changes recorded until the
    // matching close() form one undo step; opens may nest, and only the
    // outermost close ends the step.
    void open(const Place& before);
    // Adds a change already made to the open step (opening one at the place
    // of the last step when none is open).
    void record(std::unique_ptr<Change> change);
    // The open step's last change, to extend in place (nullptr when no step
    // is open or it has none yet).
    Change* openLast();
    // Puts `change` in place of openLast() (which must exist), as a change
    // that grew past what its kind holds.
    void replaceOpenLast(std::unique_ptr<Change> change);
    // Closes the step, which ends at `after`. A step with no change is
    // dropped; one with changes drops the redo list.
    void close(const Place& after);
    bool isOpen() const { return depth_ > 0; }
    // Undoes the open step's changes and forgets the step, as if it had
    // never been opened; the undo and redo lists stay as they were.
    void abandon(Document& doc);

    // Undoes the last step (closing any open one) and returns the place to
    // show: where that step started. False when there is nothing to undo.
    bool undo(Document& doc, Place& shown);
    // Redoes the last undone step and returns where it ended.
    bool redo(Document& doc, Place& shown);
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    size_t undoSteps() const { return done_.size(); }

    // A number naming the state the undo list has reached: equal numbers,
    // equal documents. 0 for the state it started in.
    uint32_t state() const { return done_.empty() ? 0 : done_.back().serial; }
    // The memory the steps hold.
    size_t bytes() const { return bytes_; }
    // Forgets every step.
    void clear();

  private:
    // A place in 6 bytes: a step costs little more than its changes.
    struct PackedPlace {
        int16_t frame = 0;
        uint8_t row = 0, col = 0;
        bool lower = false;
    };
    static PackedPlace pack(const Place& p);
    static Place unpack(const PackedPlace& p);
    // One change, or a ChangeList of several.
    struct Step {
        std::unique_ptr<Change> change;
        PackedPlace before, after;
        uint32_t serial = 0;
    };

    std::deque<Step> done_, undone_;
    Step open_;
    int depth_ = 0;
    uint32_t nextSerial_ = 1;
    size_t bytes_ = 0;
};
