/*
 * Bridges the browser's WebSocket callbacks to a game that reads messages frame by frame. The free
 * callbacks receive the link as their user pointer and pass events to its methods, which change
 * the state or queue bytes in the inbox; the frame side then sends, takes messages and reads the
 * state. Sending and queueing need the open state, while queued messages can be taken in any
 * state.
 */
#include "platform/web/page_link.h"

#include <cstring>
#include <emscripten/websocket.h>

namespace {

// Messages waiting for the frame at most: a server that sends more than a page can read is cut off.
constexpr size_t inboxLimit = 4096;
// Bytes of one message at most; ours are a few hundred.
constexpr size_t messageLimit = 1024;

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* link)
{
    static_cast<PageLink*>(link)->opened();
    return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* link)
{
    // Text messages are dropped without ending the link.
    if (!event->isText)
        static_cast<PageLink*>(link)->arrived(event->data, event->numBytes);
    return EM_TRUE;
}

EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* link)
{
    static_cast<PageLink*>(link)->ended(false);
    return EM_TRUE;
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* event, void* link)
{
    static_cast<PageLink*>(link)->ended(event->wasClean);
    return EM_TRUE;
}

}  // namespace

PageLink::~PageLink()
{
    if (socket > 0) {
        emscripten_websocket_close(socket, 1000, "");
        emscripten_websocket_delete(socket);
    }
}

bool PageLink::open(const std::string& url, std::string& error)
{
    if (!emscripten_websocket_is_supported()) {
        error = "this browser has no WebSocket";
        return false;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = "ringmote";
    const EMSCRIPTEN_WEBSOCKET_T created = emscripten_websocket_new(&attributes);
    if (created <= 0) {
        error = "cannot connect to " + url;
        return false;
    }
    socket = created;
    current = State::connecting;
    // The callbacks are given this object's address, so the link must stay put while the socket
    // lives.
    emscripten_websocket_set_onopen_callback(socket, this, onOpen);
    emscripten_websocket_set_onmessage_callback(socket, this, onMessage);
    emscripten_websocket_set_onerror_callback(socket, this, onError);
    emscripten_websocket_set_onclose_callback(socket, this, onClose);
    return true;
}

bool PageLink::send(const uint8_t* data, size_t size)
{
    if (current != State::open)
        return false;
    return emscripten_websocket_send_binary(socket, const_cast<uint8_t*>(data), static_cast<uint32_t>(size)) ==
           EMSCRIPTEN_RESULT_SUCCESS;
}

bool PageLink::next(std::vector<uint8_t>& message)
{
    if (inbox.empty())
        return false;
    message = std::move(inbox.front());
    inbox.pop_front();
    return true;
}

void PageLink::close()
{
    if (socket > 0 && current == State::open)
        emscripten_websocket_close(socket, 1000, "goodbye");
    // With the state closed, a later close event no longer counts as a failure and late messages
    // are dropped.
    current = State::closed;
}

void PageLink::arrived(const uint8_t* data, size_t size)
{
    if (current != State::open)
        return;
    // With 4096 messages waiting the next one fails the link, as does one of 1025 bytes; messages
    // already queued remain readable.
    if (inbox.size() >= inboxLimit || size > messageLimit) {
        ended(false);
        return;
    }
    inbox.emplace_back(data, data + size);
}

void PageLink::ended(bool wasClean)
{
    // The first ending wins: a close event after an error cannot turn the failure clean.
    if (current == State::open || current == State::connecting) {
        current = State::failed;
        clean = wasClean;
    }
}
