#pragma once
// The keys that control the watching of a recording: each counts as pressed once
// per key-down event, however long it is held, so a press is never missed
// between two frames and a held key does not repeat.
#include <cstdint>

struct ViewerKeys {
    bool pause = false;    // Space: pause or resume
    bool back = false;     // Left: jump back
    bool forward = false;  // Right: jump forward
    bool faster = false;   // Up: double the speed
    bool slower = false;   // Down: halve the speed
    bool start = false;    // Home: back to the start

    bool operator==(const ViewerKeys&) const = default;
};

// The control keys that went down among the events of the live platform's last
// readInput (the playback drains them once per period, then asks).
ViewerKeys takeViewerKeys();
