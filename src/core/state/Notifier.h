#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace kiv::state {

class Ref;

// Owns one immutable state value. The only way to change it is to replace it whole with
// setState(); every replacement is announced to watchers, even one with an equal value.
// Subclasses keep a Ref to read other providers; async work guards itself with a QPointer
// to the notifier, since the notifier dies with its provider.
template <class S> class Notifier : public QObject {
public:
    using State = S;

    Notifier(Ref& ref, S initial)
        : m_ref(ref)
        , m_state(std::make_shared<const S>(std::move(initial))) {}

    const S& state() const { return *m_state; }

    // Called by the provider once, after the notifier is owned; the place to start loading.
    virtual void onAttached() {}

    void attach(std::function<void()> onReplaced) { m_onReplaced = std::move(onReplaced); }

protected:
    Ref& ref() const { return m_ref; }

    void setState(S next) {
        m_state = std::make_shared<const S>(std::move(next));
        if (m_onReplaced)
            m_onReplaced();
    }

private:
    Ref& m_ref;
    std::shared_ptr<const S> m_state;
    std::function<void()> m_onReplaced;
};

} // namespace kiv::state
