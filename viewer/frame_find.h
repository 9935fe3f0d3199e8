// "/", "n" and "N" in frame view: finding text in the movie's frames.
#pragma once
#include <optional>
#include <string>

#include "movie/search.h"

class FrameFind {
  public:
    // Takes `typed` (the locale's encoding) as the text to find, case-
    // insensitive unless it holds a capital, and goes to the next frame that
    // holds it; an empty text changes nothing. Returns "" or the status
    // message ("not found: TEXT").
    std::string find(const std::string& typed);
    // Goes to the next (`forward`) or previous frame holding the last text;
    // "" or the status message. Nothing to find is no message.
    std::string again(bool forward);
    // Shows the current frame's matches in reverse video over what
    // drawFrameView drew, when a search was made since the last key press.
    void markMatches() const;
    // Called at every key press: the matches show until the next one.
    void keyPressed() { shown_ = false; }

  private:
    std::optional<SearchText> text_;
    bool shown_ = false;
};
