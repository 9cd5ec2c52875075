#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kiv::state {

class ProviderContainer;
class ProviderElementBase;
class Ref;

// How long a provider's value is kept once made.
enum class Lifetime {
    // Until the container goes: the machinery of the client (session, client, theme, router).
    run,
    // Until the signed-in session it was made in ends (sign-out, a lost session, the next
    // sign-in): what was loaded for one user in one workspace.
    session,
    // Until nothing watches it, and at the latest until its session ends.
    whileWatched,
};

// The description of one piece of application state: how to create it and how long it is
// kept. Providers are constants; their values live in a ProviderContainer, created on first
// read.
class ProviderBase {
public:
    ProviderBase(const char* name, Lifetime lifetime)
        : m_name(name)
        , m_lifetime(lifetime) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const char* name() const { return m_name; }
    Lifetime lifetime() const { return m_lifetime; }
    bool isAutoDispose() const { return m_lifetime == Lifetime::whileWatched; }
    bool endsWithSession() const { return m_lifetime != Lifetime::run; }

    virtual std::unique_ptr<ProviderElementBase>
    createElement(ProviderContainer& container) const = 0;

private:
    const char* m_name;
    Lifetime m_lifetime;
};

// What a provider body or a notifier sees of the container: reading other providers,
// depending on them, and running code when this element goes away.
class Ref {
public:
    explicit Ref(ProviderElementBase& element)
        : m_element(element) {}

    ProviderContainer& container() const;

    // Reads p and rebuilds this provider whenever p's value is replaced.
    template <class P> decltype(auto) watch(const P& p);
    // Reads p without depending on it.
    template <class P> decltype(auto) read(const P& p);
    // Calls onChange after every replacement of p's value while this element lives.
    template <class P, class F> void listen(const P& p, F&& onChange);
    // Throws away p's value; it is created anew on the next read.
    void invalidate(const ProviderBase& p);
    void onDispose(std::function<void()> callback);

private:
    ProviderElementBase& m_element;
};

// The live value of one provider inside a container.
class ProviderElementBase : public QObject {
    Q_OBJECT
public:
    ProviderElementBase(ProviderContainer& container, const ProviderBase& provider);
    ~ProviderElementBase() override;

    ProviderContainer& container() const { return m_container; }
    const ProviderBase& provider() const { return m_provider; }
    Ref& ref() { return m_ref; }

    // Runs the first build. Called once by the container right after creation.
    void mount();
    // Drops dependencies and listeners of the last build and builds again.
    void rebuild();

    int subscriberCount() const { return m_subscribers; }
    void addSubscriber();
    void removeSubscriber();

    // Silences a value the container no longer holds: it stops following what it was built
    // from, its watchers hear no more of it, and what it still has running lands nowhere.
    void retire();

Q_SIGNALS:
    // Emitted on every replacement of the value, also with an equal one.
    void changed();

protected:
    virtual void build() = 0;
    // Called once by retire(), for a value that runs work of its own (a notifier's loads).
    virtual void onRetired() {}
    void notifyChanged() { Q_EMIT changed(); }

private:
    friend class Ref;
    void dependOn(ProviderElementBase& other, bool rebuildOnChange, std::function<void()> onChange);
    void releaseDependencies();
    void runDisposers();

    ProviderContainer& m_container;
    const ProviderBase& m_provider;
    Ref m_ref;
    int m_subscribers = 0;
    struct Dependency {
        QPointer<ProviderElementBase> element;
        QMetaObject::Connection connection;
    };
    std::vector<Dependency> m_dependencies;
    std::vector<std::function<void()>> m_disposers;
};

// Keeps a watcher (usually a widget) subscribed to one provider; unsubscribes when the
// watcher or the subscription is destroyed.
class ProviderSubscription : public QObject {
    Q_OBJECT
public:
    ProviderSubscription(ProviderElementBase& element, QObject* owner,
                         std::function<void()> onChange);
    ~ProviderSubscription() override;

private:
    QPointer<ProviderElementBase> m_element;
};

// Holds the values of all providers for one run of the program (or one test).
class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject* parent = nullptr);
    ~ProviderContainer() override;

    // The element of p, created (and built) on first use.
    template <class P> typename P::Element& element(const P& p) {
        return static_cast<typename P::Element&>(elementFor(p));
    }

    template <class P> decltype(auto) read(const P& p) { return element(p).value(); }

    // Subscribes owner to p: onChange runs after every replacement while owner lives.
    // Counts as a watcher, so a provider discarded when unwatched stays while owner lives.
    template <class P, class F>
    ProviderSubscription* listen(const P& p, QObject* owner, F&& onChange) {
        return new ProviderSubscription(element(p), owner, std::forward<F>(onChange));
    }

    // Throws away p's value (if any); the next read creates it again.
    void invalidate(const ProviderBase& p);
    // Throws away p's value without building it again; the next read creates it afresh.
    // The value is retired at once; the element itself goes later, so this is safe from
    // inside a callback of that value.
    void discard(const ProviderBase& p);
    bool contains(const ProviderBase& p) const { return m_elements.contains(&p); }

    // Tells the container which session is signed in ("" for none). On a change every value
    // kept for the session is discarded, those made while nobody was signed in after a session
    // included; only the values made before the first sign-in, when no session had shown
    // anything yet, stay with it.
    void enterSession(const QString& identity);

    // Replaces how p is created, for tests; must come before p is first read.
    template <class P> void overrideWith(const P& p, typename P::Factory factory) {
        m_overrides.insert(&p, std::make_shared<typename P::Factory>(std::move(factory)));
    }
    template <class P> const typename P::Factory* overrideFor(const P& p) const {
        auto it = m_overrides.constFind(&p);
        return it == m_overrides.cend() ? nullptr
                                        : static_cast<const typename P::Factory*>(it->get());
    }

    // Called by elements when their last watcher leaves.
    void scheduleDisposalCheck(const ProviderBase& p);

private:
    ProviderElementBase& elementFor(const ProviderBase& p);

    QString m_session;
    bool m_hadSession = false;
    QHash<const ProviderBase*, ProviderElementBase*> m_elements;
    std::vector<const ProviderBase*> m_creationOrder;
    QHash<const ProviderBase*, std::shared_ptr<void>> m_overrides;
};

inline ProviderContainer& Ref::container() const {
    return m_element.container();
}

template <class P> decltype(auto) Ref::watch(const P& p) {
    auto& other = container().element(p);
    m_element.dependOn(other, true, {});
    return other.value();
}

template <class P> decltype(auto) Ref::read(const P& p) {
    return container().read(p);
}

template <class P, class F> void Ref::listen(const P& p, F&& onChange) {
    auto& other = container().element(p);
    m_element.dependOn(other, false, std::function<void()>(std::forward<F>(onChange)));
}

inline void Ref::invalidate(const ProviderBase& p) {
    container().invalidate(p);
}
inline void Ref::onDispose(std::function<void()> callback) {
    m_element.m_disposers.push_back(std::move(callback));
}

} // namespace kiv::state
