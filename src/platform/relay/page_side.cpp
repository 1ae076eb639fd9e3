// The pages' side of the relay: the page's files over HTTP and its messages over
// WebSocket, on the TCP port of the same number, through libwebsockets.
#include "platform/relay/relay_impl.h"

#include <cstring>

namespace {

// A page that does not read what is sent to it is closed rather than queued for.
constexpr size_t queuedBytesLimit = 256 * 1024;
// Pieces of a message at most; our messages are far smaller, so a longer one is refused.
constexpr size_t receiveBuffer = 1024;

RelayHost::Impl& implOf(struct lws* socket)
{
    return *static_cast<RelayHost::Impl*>(lws_context_user(lws_get_context(socket)));
}

// IPv4 peers of a dual-stack socket come as ::ffff:a.b.c.d: the same address either way.
std::string plainAddress(std::string address)
{
    if (address.rfind("::ffff:", 0) == 0 && address.find('.') != std::string::npos)
        address.erase(0, 7);
    return address;
}

bool isLoopback(const std::string& address)
{
    return address.rfind("127.", 0) == 0 || address == "::1";
}

// The page's address: its socket's, or behind a proxy on this machine the last one the proxy added.
std::string addressOf(struct lws* socket, bool behindProxy)
{
    char peer[64] = {};
    lws_get_peer_simple(socket, peer, sizeof peer);
    const std::string direct = plainAddress(peer);
    if (!behindProxy || !isLoopback(direct))
        return direct;
    char forwarded[256] = {};
    if (lws_hdr_copy(socket, forwarded, sizeof forwarded, WSI_TOKEN_X_FORWARDED_FOR) <= 0)
        return direct;
    std::string last = forwarded;
    const size_t comma = last.rfind(',');
    if (comma != std::string::npos)
        last.erase(0, comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    if (last.empty() || last.size() > 45 || last.find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos)
        return direct;
    return plainAddress(last);
}

}  // namespace

int pageCallback(struct lws* socket, enum lws_callback_reasons reason, void* user, void* in, size_t length)
{
    RelayHost::Impl& impl = implOf(socket);
    auto* const id = static_cast<uint32_t*>(user);
    switch (reason) {
        case LWS_CALLBACK_ESTABLISHED: {
            *id = impl.newConnection();
            if (!impl.events.opened(impl.events.context, *id, addressOf(socket, impl.settings.behindProxy))) {
                *id = 0;
                return -1;
            }
            impl.pages[*id].socket = socket;
            return 0;
        }
        case LWS_CALLBACK_RECEIVE: {
            const auto found = impl.pages.find(*id);
            if (*id == 0 || found == impl.pages.end())
                return 0;
            PageConnection& page = found->second;
            const bool whole = lws_is_first_fragment(socket) && lws_is_final_fragment(socket) &&
                               lws_remaining_packet_payload(socket) == 0;
            if (!page.skipping) {
                // A message in pieces is longer than any we take: its first piece is passed on, to be refused.
                impl.events.received(impl.events.context, *id, static_cast<const uint8_t*>(in),
                                     whole ? length : std::max<size_t>(length, receiveBuffer + 1));
            }
            page.skipping = !lws_is_final_fragment(socket) || lws_remaining_packet_payload(socket) != 0;
            // What the message made the rooms send to games goes within a millisecond, not at the next tick.
            impl.gamesReadable();
            return 0;
        }
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            const auto found = impl.pages.find(*id);
            if (*id == 0 || found == impl.pages.end())
                return -1;
            PageConnection& page = found->second;
            if (!page.queued.empty()) {
                std::vector<uint8_t>& message = page.queued.front();
                const size_t size = message.size() - LWS_PRE;
                if (lws_write(socket, message.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size))
                    return -1;
                page.queuedBytes -= size;
                page.queued.pop_front();
            }
            if (!page.queued.empty()) {
                lws_callback_on_writable(socket);
                return 0;
            }
            if (page.closing) {
                lws_close_reason(socket, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                return -1;
            }
            return 0;
        }
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE: {
            const auto found = impl.pages.find(*id);
            if (found != impl.pages.end())
                found->second.saidGoodbye = true;
            return 0;
        }
        case LWS_CALLBACK_CLOSED: {
            const auto found = impl.pages.find(*id);
            if (*id == 0 || found == impl.pages.end())
                return 0;
            const bool goodbye = found->second.saidGoodbye;
            impl.pages.erase(found);
            impl.events.closed(impl.events.context, *id, goodbye);
            *id = 0;
            return 0;
        }
        default:
            return 0;
    }
}

void RelayHost::Impl::sendToPage(uint32_t connection, const uint8_t* data, size_t size)
{
    const auto found = pages.find(connection);
    if (found == pages.end() || found->second.closing)
        return;
    PageConnection& page = found->second;
    if (page.queuedBytes + size > queuedBytesLimit) {
        // It reads nothing: closed at once, whatever is queued.
        page.queued.clear();
        page.queuedBytes = 0;
        page.closing = true;
        lws_set_timeout(page.socket, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
        return;
    }
    std::vector<uint8_t> message(LWS_PRE + size);
    std::memcpy(message.data() + LWS_PRE, data, size);
    page.queued.push_back(std::move(message));
    page.queuedBytes += size;
    lws_callback_on_writable(page.socket);
}

void RelayHost::Impl::closePage(uint32_t connection)
{
    const auto found = pages.find(connection);
    if (found == pages.end() || found->second.closing)
        return;
    found->second.closing = true;
    lws_callback_on_writable(found->second.socket);
}

bool RelayHost::Impl::startPages(std::string& error)
{
    protocols = {
        {"http", lws_callback_http_dummy, 0, 0, 0, nullptr, 0},
        {"ringmote", pageCallback, sizeof(uint32_t), receiveBuffer, 0, nullptr, 0},
        {"ringmote-games", gameSocketCallback, 0, 0, 0, nullptr, 0},
        {nullptr, nullptr, 0, 0, 0, nullptr, 0},
    };
    // Browsers take WebAssembly only as application/wasm; key scripts and recordings are text.
    wasmType = {nullptr, nullptr, ".wasm", "application/wasm"};
    textType = {&wasmType, nullptr, ".keys", "text/plain"};
    mount.mountpoint = "/";
    mount.mountpoint_len = 1;
    mount.origin = settings.webDirectory.c_str();
    mount.def = "index.html";
    mount.origin_protocol = LWSMPRO_FILE;
    mount.extra_mimetypes = &textType;

    lws_set_log_level(LLL_ERR, nullptr);
    struct lws_context_creation_info info {};
    info.port = settings.port;
    info.protocols = protocols.data();
    info.mounts = settings.webDirectory.empty() ? nullptr : &mount;
    info.vhost_name = "ringmote";
    info.user = this;
    info.fd_limit_per_thread = static_cast<unsigned int>(settings.maxConnections + 64);
    info.timeout_secs = 10;
    // A page silent for 10 s is pinged, and one silent for 20 s is gone.
    idlePolicy.secs_since_valid_ping = 10;
    idlePolicy.secs_since_valid_hangup = 20;
    info.retry_and_idle_policy = &idlePolicy;
    info.gid = -1;
    info.uid = -1;
    context = lws_create_context(&info);
    if (context == nullptr) {
        error = "cannot listen on TCP port " + std::to_string(settings.port) + " (is it in use?)";
        return false;
    }
    return true;
}

void RelayHost::Impl::stopPages()
{
    if (context != nullptr)
        lws_context_destroy(context);
    context = nullptr;
    pages.clear();
}
