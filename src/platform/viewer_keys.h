#pragma once
// The keys that control the watching of a recording, each as the number of its
// key-down events: a press is never missed between two frames, quick presses
// within one frame each count, and a held key does not repeat.
#include <cstdint>

struct ViewerKeys {
    int pause = 0;    // Space: pause or resume
    int back = 0;     // Left: jump back
    int forward = 0;  // Right: jump forward
    int faster = 0;   // Up: double the speed
    int slower = 0;   // Down: halve the speed
    int start = 0;    // Home: back to the start

    bool operator==(const ViewerKeys&) const = default;
};

// The control keys that went down among the events of the live platform's last
// readInput (the playback drains them once per period, then asks).
ViewerKeys takeViewerKeys();
