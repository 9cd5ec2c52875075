/*
 * Keeps the live elements of providers and the links between them. A first read creates an
 * element, registers it and builds it; the build records what it depends on, and a changed()
 * signal from one of those runs rebuild() at once, which passes the change on. Subscriber counts
 * decide how long a whileWatched element stays, while enterSession() discards whatever belonged to
 * the session that ended. Elements are looked up by the address of their provider, so a provider
 * has to outlive its entries here.
 */
#include "core/state/ProviderContainer.h"

#include <QTimer>

#include <algorithm>

namespace kiv::state {

ProviderElementBase::ProviderElementBase(ProviderContainer& container, const ProviderBase& provider)
    : m_container(container)
    , m_provider(provider)
    , m_ref(*this) {}

ProviderElementBase::~ProviderElementBase() {
    // The derived element, and with it the value, is already destroyed here, so a disposer cannot
    // use it. In rebuild() the old value still stands while the disposers run.
    runDisposers();
    releaseDependencies();
}

void ProviderElementBase::mount() {
    build();
}

void ProviderElementBase::rebuild() {
    runDisposers();
    // This may bring a dependency's count to 0 for a moment. Its disposal check waits for the
    // event loop, and by then build() has usually subscribed again.
    releaseDependencies();
    build();
}

void ProviderElementBase::addSubscriber() {
    ++m_subscribers;
}

void ProviderElementBase::removeSubscriber() {
    if (--m_subscribers == 0 && m_provider.isAutoDispose())
        m_container.scheduleDisposalCheck(m_provider);
}

void ProviderElementBase::retire() {
    releaseDependencies();
    // Drops the connections of every watcher at once. Disposers are not run here but when the
    // element is destroyed.
    disconnect(this, &ProviderElementBase::changed, nullptr, nullptr);
    onRetired();
}

void ProviderElementBase::dependOn(ProviderElementBase& other, bool rebuildOnChange,
                                   std::function<void()> onChange) {
    QMetaObject::Connection connection;
    if (rebuildOnChange) {
        const bool alreadyWatched =
            std::any_of(m_dependencies.begin(), m_dependencies.end(),
                        [&](const Dependency& d) { return d.element == &other && d.connection; });
        if (alreadyWatched)
            return;
        connection = connect(&other, &ProviderElementBase::changed, this,
                             &ProviderElementBase::rebuild, Qt::UniqueConnection);
    } else {
        // Each call makes its own connection, so listening twice to one provider runs both
        // callbacks.
        connection = connect(&other, &ProviderElementBase::changed, this, std::move(onChange));
    }
    // One count for each stored entry; releaseDependencies() gives back exactly one for each.
    other.addSubscriber();
    m_dependencies.push_back({&other, connection});
}

void ProviderElementBase::releaseDependencies() {
    auto dependencies = std::move(m_dependencies);
    m_dependencies.clear();
    for (auto& d : dependencies) {
        disconnect(d.connection);
        // Null when the other element was deleted first.
        if (d.element)
            d.element->removeSubscriber();
    }
}

void ProviderElementBase::runDisposers() {
    // The list is taken out before the loop, so a disposer that registers another does not change
    // the vector being walked.
    auto disposers = std::move(m_disposers);
    m_disposers.clear();
    for (auto& dispose : disposers)
        dispose();
}

ProviderSubscription::ProviderSubscription(ProviderElementBase& element, QObject* owner,
                                           std::function<void()> onChange)
    : QObject(owner)
    , m_element(&element) {
    element.addSubscriber();
    connect(&element, &ProviderElementBase::changed, this, std::move(onChange));
}

ProviderSubscription::~ProviderSubscription() {
    if (m_element)
        m_element->removeSubscriber();
}

ProviderContainer::ProviderContainer(QObject* parent)
    : QObject(parent) {}

ProviderContainer::~ProviderContainer() {
    // Newest first, so an element goes before the ones it was built from.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
        delete m_elements.take(*it);
}

ProviderElementBase& ProviderContainer::elementFor(const ProviderBase& p) {
    if (auto* existing = m_elements.value(&p))
        return *existing;
    auto created = p.createElement(*this);
    auto* element = created.release();
    // Registered before mount(), so a lookup of p during its own build finds this element instead
    // of creating a second one.
    m_elements.insert(&p, element);
    m_creationOrder.push_back(&p);
    element->mount();
    // A provider that nobody subscribes to after its first read is discarded as well.
    if (p.isAutoDispose())
        scheduleDisposalCheck(p);
    return *element;
}

void ProviderContainer::invalidate(const ProviderBase& p) {
    // Rebuilds at once in the same element, so its subscribers stay and hear the change. A
    // provider without an element is left alone.
    if (auto* element = m_elements.value(&p))
        element->rebuild();
}

void ProviderContainer::discard(const ProviderBase& p) {
    // Out of the map first, so that a read from here on creates a new element. Watchers of the old
    // one are not moved over; they have to subscribe again.
    auto* element = m_elements.take(&p);
    if (!element)
        return;
    m_creationOrder.erase(std::remove(m_creationOrder.begin(), m_creationOrder.end(), &p),
                          m_creationOrder.end());
    element->retire();
    // A child, so that it still goes with the container should no event loop run again.
    element->setParent(this);
    element->deleteLater();
}

void ProviderContainer::enterSession(const QString& identity) {
    if (identity == m_session)
        return;
    // Going from "" to "a" the first time discards nothing. From "a" to "" discards, and so does
    // the next step from "" to "b", because m_hadSession is set by then.
    if (!m_session.isEmpty() || m_hadSession) {
        // Newest first, as the container itself goes.
        std::vector<const ProviderBase*> ending;
        for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) {
            if ((*it)->endsWithSession())
                ending.push_back(*it);
        }
        for (const ProviderBase* p : ending)
            discard(*p);
    }
    // Reads the identity being left, so it has to come before the assignment below.
    m_hadSession = m_hadSession || !m_session.isEmpty();
    m_session = identity;
}

void ProviderContainer::scheduleDisposalCheck(const ProviderBase& p) {
    // Deferred to the event loop and counted afresh there, so a watcher that leaves and returns in
    // the same turn keeps the value. Several checks may be pending for one provider; once the
    // element is gone the others find nothing.
    QTimer::singleShot(0, this, [this, provider = &p] {
        auto* element = m_elements.value(provider);
        if (!element || element->subscriberCount() > 0)
            return;
        m_elements.remove(provider);
        m_creationOrder.erase(std::remove(m_creationOrder.begin(), m_creationOrder.end(), provider),
                              m_creationOrder.end());
        // Its destructor unsubscribes from what it watched, which may schedule the same check for
        // those providers.
        delete element;
    });
}

} // namespace kiv::state
