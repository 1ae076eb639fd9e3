#pragma once
// The page's link to the server of rooms: one WebSocket, each message one of
// the datagrams a game sends over UDP. The browser hands messages over between
// frames; they wait here until the frame reads them.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class PageLink {
public:
    enum class State { closed, connecting, open, failed };

    PageLink() = default;
    PageLink(const PageLink&) = delete;
    PageLink& operator=(const PageLink&) = delete;
    ~PageLink();

    // Starts connecting to url (ws://HOST:PORT/ or wss://...); false and one line in error when it cannot start.
    bool open(const std::string& url, std::string& error);
    // Sends one message; false when the link is not open.
    bool send(const uint8_t* data, size_t size);
    // The next message that arrived, if any.
    bool next(std::vector<uint8_t>& message);
    // Closes the link; what was sent before goes first.
    void close();

    State state() const { return current; }
    // Whether the other end closed the link cleanly, once it is no longer open.
    bool closedCleanly() const { return clean; }

    // What the browser's callbacks report, for them alone.
    void opened() { current = State::open; }
    void arrived(const uint8_t* data, size_t size);
    void ended(bool wasClean);

private:
    int socket = 0;
    State current = State::closed;
    bool clean = false;
    std::deque<std::vector<uint8_t>> inbox;
};
