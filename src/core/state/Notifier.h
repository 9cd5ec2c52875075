#pragma once

#include "core/state/LoadGenerations.h"

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>

namespace kiv::state {

class Ref;

// Owns one immutable state value. The only way to change it is to replace it whole with
// setState() or changeState(); every replacement is announced to watchers, even one with an
// equal value. Subclasses keep a Ref to read other providers; async work guards itself with a
// QPointer to the notifier, since the notifier dies with its provider.
template <class S> class Notifier : public QObject {
public:
    using State = S;

    Notifier(Ref& ref, S initial)
        : m_ref(ref)
        , m_state(std::make_shared<S>(std::move(initial))) {}

    const S& state() const { return *m_state; }

    // Called by the provider once, after the notifier is owned; the place to start loading.
    virtual void onAttached() {}

    void attach(std::function<void()> onReplaced) { m_onReplaced = std::move(onReplaced); }

    // No load begun so far lands any more: the provider let this notifier go.
    void supersedeAllLoads() { m_loads.supersede(); }

protected:
    Ref& ref() const { return m_ref; }

    // A load begins with a ticket and lands only while it is the latest of its kind: a load
    // begun before a newer one, or before supersedeLoads() (a store switch), never replaces
    // the newer state. A notifier that loads several lists gives each its own kind.
    LoadGenerations::Ticket beginLoad(int kind = 0) { return m_loads.begin(kind); }
    bool isLatestLoad(const LoadGenerations::Ticket& ticket) const {
        return m_loads.isLatest(ticket);
    }
    void supersedeLoads() { m_loads.supersede(); }

    void setState(S next) {
        m_state = std::make_shared<S>(std::move(next));
        announce();
    }

    // Makes the next state from the current one with change(S&) and announces it. A noexcept
    // change works on the current value itself, so appending or replacing one entry of a long
    // list copies none of the others: no watcher runs before the announcement, and a list a
    // watcher kept is copied by Qt before the write. A change that may throw works on a copy,
    // so a throw leaves the state as it was, unannounced. A changed list may keep its buffer:
    // a watcher that tells lists apart by buffer holds a copy of the one it saw.
    template <class Change> void changeState(Change&& change) {
        if constexpr (std::is_nothrow_invocable_v<Change&, S&>) {
            change(*m_state);
            announce();
        } else {
            S next = *m_state;
            change(next);
            setState(std::move(next));
        }
    }

private:
    void announce() {
        if (m_onReplaced)
            m_onReplaced();
    }

    Ref& m_ref;
    LoadGenerations m_loads;
    std::shared_ptr<S> m_state;
    std::function<void()> m_onReplaced;
};

} // namespace kiv::state
