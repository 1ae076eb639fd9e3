/*
 * Walks the system's interface list and sorts the IPv4 addresses of running interfaces into
 * loopback and others, copying each as text before the list is freed.
 */
#include "platform/net/local_addresses.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<std::string> localAddresses()
{
    std::vector<std::string> outside;
    std::vector<std::string> loopback;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return outside;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address at all, so the null test must precede the look at its
        // family.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (::inet_ntop(AF_INET, &address, text, sizeof text) == nullptr)
            continue;
        std::vector<std::string>& kind = (entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : outside;
        // An address carried by two entries is listed once.
        if (std::find(kind.begin(), kind.end(), text) == kind.end())
            kind.emplace_back(text);
    }
    ::freeifaddrs(list);
    return outside.empty() ? loopback : outside;
}
