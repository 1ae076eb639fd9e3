/*
 * Runs games and pages on one libwebsockets loop, in one thread. A repeating timer services ENet
 * and ticks the rooms, while datagrams that arrive between its firings wake the loop through a
 * watched copy of the games' socket. Both sides draw their connection numbers from one counter, so
 * a number alone tells send and close which side to use. start must succeed before run.
 */
#include "platform/relay/relay_host.h"

#include "platform/relay/relay_impl.h"

#include <chrono>
#include <unistd.h>

namespace {

// How often ENet is serviced (its resends and time-outs) and the rooms ticked.
constexpr lws_usec_t timerUs = 5 * LWS_US_PER_MS;
constexpr uint64_t tickMs = 10;

void onTimer(lws_sorted_usec_list_t* sul)
{
    // The cast holds only while sul is the first member of RelayTimer.
    RelayHost::Impl& impl = *reinterpret_cast<RelayTimer*>(sul)->owner;
    impl.serviceGames();
    const uint64_t now = RelayHost::milliseconds();
    // Firing every 5 ms, the timer ticks about every second time; a late firing gives one tick,
    // with no catching up.
    if (now - impl.lastTick >= tickMs) {
        impl.lastTick = now;
        impl.events.tick(impl.events.context);
    }
    // A scheduled entry fires once, so each firing arms the next.
    lws_sul_schedule(impl.context, 0, &impl.timer.sul, onTimer, timerUs);
}

}  // namespace

uint32_t RelayHost::Impl::newConnection()
{
    const uint32_t id = nextConnection++;
    // Zero stands for none; after four billion connections the numbers go round.
    if (nextConnection == 0)
        nextConnection = 1;
    return id;
}

RelayHost::RelayHost() : impl(std::make_unique<Impl>()) {}

RelayHost::~RelayHost()
{
    // Pages go first: destroying the context can still call pageCallback, which uses impl and the
    // events.
    impl->stopPages();
    if (impl->games != nullptr)
        enet_host_destroy(impl->games);
    if (impl->enetStarted)
        enet_deinitialize();
}

bool RelayHost::start(const RelaySettings& settings, const RelayEvents& events, std::string& error)
{
    impl->settings = settings;
    impl->events = events;
    if (!impl->startGames(error) || !impl->startPages(error))
        return false;
    // libwebsockets' loop watches the games' socket too (its own copy, which it closes itself).
    lws_sock_file_fd_type socket{};
    // ENet closes its own descriptor, so sharing one would close it twice.
    socket.filefd = dup(impl->games->socket);
    struct lws* watcher = lws_adopt_descriptor_vhost(lws_get_vhost_by_name(impl->context, "ringmote"),
                                                     LWS_ADOPT_RAW_FILE_DESC, socket, "ringmote-games", nullptr);
    if (watcher == nullptr) {
        error = "cannot watch the UDP port";
        return false;
    }
    lws_set_opaque_user_data(watcher, impl.get());
    impl->gameSocket = watcher;
    impl->timer.owner = impl.get();
    lws_sul_schedule(impl->context, 0, &impl->timer.sul, onTimer, timerUs);
    return true;
}

void RelayHost::run(const volatile std::sig_atomic_t& stopFlag)
{
    while (stopFlag == 0 && lws_service(impl->context, 0) >= 0) {
    }
}

void RelayHost::send(uint32_t connection, const uint8_t* data, size_t size, bool reliable)
{
    // A number found on neither side is dropped silently by sendToPage.
    if (impl->gamePeers.count(connection) != 0)
        impl->sendToGame(connection, data, size, reliable);
    else
        impl->sendToPage(connection, data, size);
}

void RelayHost::close(uint32_t connection)
{
    if (impl->gamePeers.count(connection) != 0)
        impl->closeGame(connection);
    else
        impl->closePage(connection);
}

uint64_t RelayHost::microseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

uint64_t RelayHost::milliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
