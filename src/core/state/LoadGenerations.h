#pragma once

#include <QtGlobal>

#include <array>

namespace kiv::state {

// Tells the latest of overlapping loads apart: a load takes a ticket as it starts, and only the
// holder of the newest ticket of its kind (one kind per list a notifier loads) may replace what
// it loads. A store switch supersedes every load begun before it, whether or not a new one
// starts.
class LoadGenerations {
public:
    static constexpr int kinds = 8;

    struct Ticket {
        int kind = 0;
        quint64 number = 0;
    };

    Ticket begin(int kind = 0) {
        const Ticket ticket{kind, ++m_counter};
        m_latest.at(size_t(kind)) = ticket.number;
        return ticket;
    }
    bool isLatest(const Ticket& ticket) const {
        return ticket.number > m_supersededAt && m_latest.at(size_t(ticket.kind)) == ticket.number;
    }
    void supersede() { m_supersededAt = m_counter; }

private:
    quint64 m_counter = 0;
    quint64 m_supersededAt = 0;
    std::array<quint64, kinds> m_latest{};
};

} // namespace kiv::state
