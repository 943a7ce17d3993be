#pragma once

#include <cstdint>

// The numbered page requests of one list, so that a page that comes late never lands on rows it
// does not belong to. A page asked from the first row (a pull-down's, a sort choice's, a reload
// from the start) starts the list over: a page asked before it, whenever it comes, is dropped,
// so it neither replaces the rows nor follows the new first page. A page asked after it
// continues it. Replies may come in any order.
class PageSequence {
public:
    struct Ticket {
        std::uint64_t number = 0;
        bool fromStart = false;
    };

    // Numbers a page request as it goes out.
    Ticket ask(bool fromStart)
    {
        const Ticket ticket{++asked_, fromStart};
        if (fromStart) {
            start_ = ticket.number;
            startOut_ = true;
        }
        return ticket;
    }
    // Takes the reply of a page, once, before it is used: whether the page still belongs to the
    // list. A page that does not is to be dropped whatever it says.
    bool answered(const Ticket& ticket)
    {
        if (ticket.fromStart && ticket.number == start_)
            startOut_ = false;
        return ticket.fromStart ? ticket.number == start_ : ticket.number > start_;
    }
    // Whether the latest first page is still on its way.
    bool firstPageOut() const { return startOut_; }

private:
    std::uint64_t asked_ = 0;
    std::uint64_t start_ = 0;
    bool startOut_ = false;
};
