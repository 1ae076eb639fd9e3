#pragma once
// The addresses by which another machine can reach this one, for a host to show
// while it waits: its IPv4 addresses (the network library speaks no other).
#include <string>
#include <vector>

// Dotted IPv4 addresses of the interfaces that are up, those of other machines' networks
// first in the system's order; the loopback ones only when there is no other. Empty
// when the system lists none.
std::vector<std::string> localAddresses();
