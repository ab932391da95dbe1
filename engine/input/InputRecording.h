#pragma once
// The input events of a run, frame by frame, in a line-per-event text form that the
// headless runner saves and replays ("12 KeyDown Space").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace us {

class InputRecording {
public:
    struct Entry {
        int frame;  // counted from the first recorded frame
        InputEvent event;
    };

    void Add(int frame, const InputEvent& event);
    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    std::string ToText() const;
    // Nullopt with `error` naming the bad line when the text is not a recording.
    static std::optional<InputRecording> Parse(std::string_view text, std::string* error);

private:
    std::vector<Entry> entries_;
};

}  // namespace us
