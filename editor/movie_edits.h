// Reversible changes to a movie's frames, cues and own values: each keeps
// only what it needs to be undone and redone, never a copy of the movie.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/frames.h"
#include "movie/cut.h"
#include "movie/reader.h"

class MovieEdit {
  public:
    virtual ~MovieEdit() = default;
    virtual void apply(MovieData& movie) = 0;
    virtual void revert(MovieData& movie) = 0;
    // Memory the edit holds.
    virtual size_t bytes() const = 0;
};

// Frame `index` inserted (a blank, or a duplicate), later cues following.
class FrameInserted final : public MovieEdit {
  public:
    FrameInserted(size_t index, const Frame& frame) : index_(index), frame_(frame) {}
    void apply(MovieData& movie) override { insertFrame(movie, index_, frame_); }
    void revert(MovieData& movie) override { removeFrame(movie, index_); }
    size_t bytes() const override { return sizeof(*this); }

  private:
    size_t index_;
    Frame frame_;
};

// Frame `index` deleted with the cues that showed it.
class FrameRemoved final : public MovieEdit {
  public:
    explicit FrameRemoved(size_t index) { removed_.index = index; }
    void apply(MovieData& movie) override { removed_ = removeFrame(movie, removed_.index); }
    void revert(MovieData& movie) override { restoreFrame(movie, removed_); }
    size_t bytes() const override {
        return sizeof(*this) + removed_.cues.capacity() * sizeof(removed_.cues[0]);
    }

  private:
    RemovedFrame removed_;
};

// Frames `index` and `index + 1` swapped, with their cues.
class FramesSwapped final : public MovieEdit {
  public:
    explicit FramesSwapped(size_t index) : index_(index) {}
    void apply(MovieData& movie) override { swapFrames(movie, index_); }
    void revert(MovieData& movie) override { swapFrames(movie, index_); }
    size_t bytes() const override { return sizeof(*this); }

  private:
    size_t index_;
};

// Cue `index` changed from `before` to `after`.
class CueChanged final : public MovieEdit {
  public:
    CueChanged(size_t index, const Cue& before, const Cue& after)
        : index_(index), before_(before), after_(after) {}
    void apply(MovieData& movie) override { movie.cues[index_] = after_; }
    void revert(MovieData& movie) override { movie.cues[index_] = before_; }
    size_t bytes() const override { return sizeof(*this); }

  private:
    size_t index_;
    Cue before_, after_;
};

// A cue put at place `index` in the list (`added`), or taken from there.
class CueAddedOrRemoved final : public MovieEdit {
  public:
    CueAddedOrRemoved(size_t index, const Cue& cue, bool added) : index_(index), cue_(cue), added_(added) {}
    void apply(MovieData& movie) override { added_ ? add(movie) : remove(movie); }
    void revert(MovieData& movie) override { added_ ? remove(movie) : add(movie); }
    size_t bytes() const override { return sizeof(*this); }

  private:
    void add(MovieData& movie) { movie.cues.insert(movie.cues.begin() + std::ptrdiff_t(index_), cue_); }
    void remove(MovieData& movie) { movie.cues.erase(movie.cues.begin() + std::ptrdiff_t(index_)); }
    size_t index_;
    Cue cue_;
    bool added_;
};

// Cues `index` and `index + 1` swapped in the list: what is drawn over what.
class CuesSwapped final : public MovieEdit {
  public:
    explicit CuesSwapped(size_t index) : index_(index) {}
    void apply(MovieData& movie) override { std::swap(movie.cues[index_], movie.cues[index_ + 1]); }
    void revert(MovieData& movie) override { apply(movie); }
    size_t bytes() const override { return sizeof(*this); }

  private:
    size_t index_;
};

// The whole list of cues replaced (the flipbook).
class CuesReplaced final : public MovieEdit {
  public:
    explicit CuesReplaced(std::vector<Cue> cues) : other_(std::move(cues)) {}
    void apply(MovieData& movie) override { movie.cues.swap(other_); }
    void revert(MovieData& movie) override { movie.cues.swap(other_); }
    size_t bytes() const override { return sizeof(*this) + other_.capacity() * sizeof(Cue); }

  private:
    std::vector<Cue> other_; // the list not in the movie now
};

// The movie's width, height and string table 1 replaced.
class ValuesChanged final : public MovieEdit {
  public:
    ValuesChanged(uint32_t width, uint32_t height, StringTable table1)
        : width_(width), height_(height), table1_(std::move(table1)) {}
    void apply(MovieData& movie) override { swapIn(movie); }
    void revert(MovieData& movie) override { swapIn(movie); }
    size_t bytes() const override;

  private:
    void swapIn(MovieData& movie) {
        std::swap(movie.width, width_);
        std::swap(movie.height, height_);
        std::swap(movie.stringTable1, table1_);
    }
    uint32_t width_, height_; // the values not in the movie now
    StringTable table1_;
};

// Ticks cut out of the timeline as `cmvtool cut` cuts them: the cues and
// string table 1 swapped for the plan's, the frames no cue shows any more
// taken out and the plan's frames added after the rest.
class RangeCut final : public MovieEdit {
  public:
    explicit RangeCut(CutPlan plan) : plan_(std::move(plan)) {}
    void apply(MovieData& movie) override;
    void revert(MovieData& movie) override;
    size_t bytes() const override;

  private:
    CutPlan plan_; // its cues and table are those not in the movie now
    std::vector<std::pair<size_t, Frame>> removed_;
};
