#pragma once
// A token bucket: `rate` events a second sustained, twice that at once.
#include <algorithm>
#include <cstdint>

class RateBucket {
public:
    RateBucket() = default;
    RateBucket(int perSecond, uint64_t now)
        : rate(perSecond), tokensMilli(static_cast<int64_t>(perSecond) * 2000), lastRefill(now)
    {
    }

    // Takes one token; false when the bucket is empty.
    bool take(uint64_t now)
    {
        const uint64_t elapsed = now > lastRefill ? now - lastRefill : 0;
        lastRefill = std::max(lastRefill, now);
        const int64_t most = static_cast<int64_t>(rate) * 2000;
        tokensMilli =
            std::min<int64_t>(most, tokensMilli + static_cast<int64_t>(std::min<uint64_t>(elapsed, 10000)) * rate);
        if (tokensMilli < 1000)
            return false;
        tokensMilli -= 1000;
        return true;
    }
    // The bucket is full again: nothing would be lost by forgetting it.
    bool full(uint64_t now) const
    {
        const uint64_t elapsed = now > lastRefill ? now - lastRefill : 0;
        return tokensMilli + static_cast<int64_t>(std::min<uint64_t>(elapsed, 10000)) * rate >=
               static_cast<int64_t>(rate) * 2000;
    }

private:
    int rate = 0;
    int64_t tokensMilli = 0;  // thousandths of a token
    uint64_t lastRefill = 0;
};
