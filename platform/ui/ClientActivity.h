#pragma once

#include <cstddef>

namespace pf {

// Requests started and not yet settled (a reply waiting on the main queue counts until its
// completion ran), in the two HTTP clients the client has: the shared one, which every request,
// page and map lookup goes through, and the shared image loader's own, whose downloads are the
// pictures still loading.
std::size_t requestsInFlight();

// Runs every task posted and every timer due by now on the main loop, what they post and start
// included, and tells whether the client is idle after it: no request in flight and no work
// waiting. Only the main loop starts a request and only its delivery there settles one, so with
// none in flight nothing can post any more: a turn that then finds no work means idle. Timers
// due later are the caller's to judge.
bool idleAfterPendingWork();

}  // namespace pf
