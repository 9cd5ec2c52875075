/*
 * Defines the kinds of provider, each pairing a constant description with an Element that holds
 * the live value in a container. The container calls build() on the first read and again on every
 * rebuild; build() looks for an override, runs the factory with the element's Ref, stores the
 * result and announces it. Providers the factory watches through that Ref become the triggers of
 * the next build. The kinds differ in what replaces the value between builds: nothing, a set(), a
 * notifier or a finished coroutine.
 */
#pragma once

#include "core/api/ApiException.h"
#include "core/api/TransportFailure.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/ProviderContainer.h"

#include <QCoroTask>

#include <exception>
#include <map>
#include <optional>

namespace kiv::state {

// A value computed from other providers; built again whenever one it watches changes.
template <class T> class Provider : public ProviderBase {
public:
    using Factory = std::function<T(Ref&)>;

    class Element : public ProviderElementBase {
    public:
        Element(ProviderContainer& c, const Provider& p)
            : ProviderElementBase(c, p)
            , m_p(p) {}
        // Refers into the element, so copy whatever has to outlast the next build.
        const T& value() const { return *m_value; }

    protected:
        void build() override {
            const auto* factory = container().overrideFor(m_p);
            // The factory runs before emplace() drops the old value, so a factory that throws
            // leaves the old value in place.
            m_value.emplace((factory ? *factory : m_p.m_factory)(ref()));
            notifyChanged();
        }

    private:
        // Held by reference: the provider has to outlive the elements made from it.
        const Provider& m_p;
        std::optional<T> m_value;
    };

    Provider(const char* name, Factory factory, Lifetime lifetime = Lifetime::run)
        : ProviderBase(name, lifetime)
        , m_factory(std::move(factory)) {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<Element>(c, *this);
    }

private:
    Factory m_factory;
};

// A simple holder whose value the program sets; every set is a replacement.
template <class T> class StateProvider : public ProviderBase {
public:
    using Factory = std::function<T(Ref&)>;
    // Names the signed-in session a value stands for ("" for none).
    using SessionOf = std::function<QString(const T&)>;

    class Element : public ProviderElementBase {
    public:
        Element(ProviderContainer& c, const StateProvider& p)
            : ProviderElementBase(c, p)
            , m_p(p) {}
        const T& value() const { return *m_value; }
        // Replaces the value and tells the watchers, even when the new value equals the old. A
        // holder with a SessionOf has Lifetime::run, so enterSession() does not discard the very
        // element this runs in.
        void set(T value) {
            // The previous session's values go before anyone hears of the new one.
            if (m_p.m_sessionOf)
                container().enterSession(m_p.m_sessionOf(value));
            // The value is moved from here, so the session has to be read from it before.
            m_value.emplace(std::move(value));
            notifyChanged();
        }

    protected:
        // A rebuild returns to the initial value, and whatever set() stored is lost. That happens
        // on invalidate() and when a provider watched by the initial factory changes.
        void build() override {
            const auto* factory = container().overrideFor(m_p);
            m_value.emplace((factory ? *factory : m_p.m_initial)(ref()));
            notifyChanged();
        }

    private:
        const StateProvider& m_p;
        std::optional<T> m_value;
    };

    StateProvider(const char* name, Factory initial, Lifetime lifetime = Lifetime::run)
        : ProviderBase(name, lifetime)
        , m_initial(std::move(initial)) {}
    // The holder of the signed-in session: a value of another session ends the values kept
    // for the previous one (ProviderContainer::enterSession).
    StateProvider(const char* name, Factory initial, SessionOf sessionOf)
        : ProviderBase(name, Lifetime::run)
        , m_initial(std::move(initial))
        , m_sessionOf(std::move(sessionOf)) {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<Element>(c, *this);
    }

    // On first use this builds the initial value and then replaces it.
    void set(ProviderContainer& c, T value) const { c.element(*this).set(std::move(value)); }

private:
    Factory m_initial;
    SessionOf m_sessionOf;
};

// Owns one notifier N (a Notifier<S>); watchers see N's state and hear every replacement.
template <class N> class NotifierProvider : public ProviderBase {
public:
    using Factory = std::function<std::unique_ptr<N>(Ref&)>;
    using State = typename N::State;

    class Element : public ProviderElementBase {
    public:
        Element(ProviderContainer& c, const NotifierProvider& p)
            : ProviderElementBase(c, p)
            , m_p(p) {}
        // The notifier goes first, while the Ref it holds still works; the base destructor runs
        // the disposers afterwards.
        ~Element() override { m_notifier.reset(); }
        const State& value() const { return m_notifier->state(); }
        N& notifier() const { return *m_notifier; }

    protected:
        void onRetired() override {
            // The retired element lives on until the event loop deletes it, and its notifier with
            // it, so a load finishing in between would still find its notifier. Superseding makes
            // the tickets handed out so far stale.
            if (m_notifier)
                m_notifier->supersedeAllLoads();
        }
        void build() override {
            const auto* factory = container().overrideFor(m_p);
            // The old notifier is destroyed before the factory runs, so two never exist side by
            // side for one element.
            m_notifier.reset();
            m_notifier = factory ? (*factory)(ref()) : m_p.m_factory(ref());
            // Connected only after construction, so a state set in the notifier's constructor is
            // not announced by itself; the call below covers it.
            m_notifier->attach([this] { notifyChanged(); });
            notifyChanged();
            // Comes last, because a load started here may set a state at once: the notifier is
            // owned and connected by now, and watchers have already heard of the initial state.
            m_notifier->onAttached();
        }

    private:
        const NotifierProvider& m_p;
        std::unique_ptr<N> m_notifier;
    };

    // The lambda is compiled only where this constructor is used, so a notifier that needs more
    // than a Ref can use the one with a factory.
    NotifierProvider(const char* name, Lifetime lifetime = Lifetime::run)
        : ProviderBase(name, lifetime)
        , m_factory([](Ref& ref) { return std::make_unique<N>(ref); }) {}
    NotifierProvider(const char* name, Factory factory, Lifetime lifetime = Lifetime::run)
        : ProviderBase(name, lifetime)
        , m_factory(std::move(factory)) {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<Element>(c, *this);
    }

    N& notifier(ProviderContainer& c) const { return c.element(*this).notifier(); }

private:
    Factory m_factory;
};

// A value produced by a coroutine; loading until it finishes, then data or error. Built again
// (a new run) when a watched provider changes or when invalidated; only the newest run counts.
template <class T> class FutureProvider : public ProviderBase {
public:
    using Factory = std::function<QCoro::Task<T>(Ref&)>;

    class Element : public ProviderElementBase {
    public:
        Element(ProviderContainer& c, const FutureProvider& p)
            : ProviderElementBase(c, p)
            , m_p(p) {}
        const AsyncValue<T>& value() const { return m_value; }

    protected:
        // Makes the run in progress outdated without starting another.
        void onRetired() override { ++m_generation; }
        void build() override {
            // Numbers the runs: if run 1 is still waiting when a rebuild starts run 2, run 1 later
            // finds 1 != 2 and drops its result.
            const int generation = ++m_generation;
            // The last data stays readable during a reload, also through several rebuilds in a
            // row. After an error there is no value to keep, so the state is plain loading.
            m_value = m_value.hasValue() ? AsyncValue<T>::reloading(*m_value.value())
                                         : AsyncValue<T>::loading();
            // Announced before the run starts, because a factory that finishes without suspending
            // announces its result within run().
            notifyChanged();
            // A QCoro task starts at once and goes on when the returned task object is dropped, so
            // nothing here cancels an older run.
            run(generation);
        }

    private:
        QCoro::Task<> run(int generation) {
            // The element may be deleted while the factory is suspended. From the co_await to the
            // check below, only locals are used, which live in the coroutine's own frame.
            QPointer<Element> self(this);
            AsyncValue<T> result = AsyncValue<T>::loading();
            // Whatever the factory throws becomes an error state; the last handler takes what does
            // not derive from std::exception.
            try {
                const auto* factory = container().overrideFor(m_p);
                // The function is called where it is stored, not from a copy: a lambda coroutine
                // finds its captures in the closure object, which has to stay alive across
                // suspensions. The Ref belongs to the element and may be gone after a suspension.
                T data = co_await (factory ? *factory : m_p.m_factory)(ref());
                result = AsyncValue<T>::data(std::move(data));
            } catch (const TransportFailure& failure) {
                // The service's own message; what() is deliberately generic.
                result = AsyncValue<T>::error(ApiException::fromHttpError(failure).message);
            } catch (const std::exception& e) {
                result = AsyncValue<T>::error(QString::fromUtf8(e.what()));
            } catch (...) {
                result = AsyncValue<T>::error(QStringLiteral("Unknown error"));
            }
            // self is tested first, since m_generation can be read only while the element exists.
            if (!self || generation != m_generation)
                co_return;
            m_value = std::move(result);
            notifyChanged();
        }

        const FutureProvider& m_p;
        AsyncValue<T> m_value = AsyncValue<T>::loading();
        int m_generation = 0;
    };

    FutureProvider(const char* name, Factory factory, Lifetime lifetime = Lifetime::run)
        : ProviderBase(name, lifetime)
        , m_factory(std::move(factory)) {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer& c) const override {
        return std::make_unique<Element>(c, *this);
    }

private:
    Factory m_factory;
};

// A FutureProvider per argument (for example the detail of one record, keyed by id).
template <class T, class Arg> class FutureProviderFamily {
public:
    using Factory = std::function<QCoro::Task<T>(Ref&, Arg)>;

    FutureProviderFamily(const char* name, Factory factory, Lifetime lifetime = Lifetime::run)
        : m_name(name)
        , m_factory(std::move(factory))
        , m_lifetime(lifetime) {}

    // Returns the same provider for equal arguments. The container looks values up by the
    // provider's address, so this is what lets two callers share one value.
    const FutureProvider<T>& operator()(const Arg& arg) const {
        auto it = m_members.find(arg);
        if (it == m_members.end()) {
            auto factory = m_factory;
            // The lambda holds copies of the factory and the argument, so it depends on neither
            // the family nor the caller's arg. The members of a family share one name.
            auto member = std::make_unique<FutureProvider<T>>(
                m_name, [factory, arg](Ref& ref) { return factory(ref, arg); }, m_lifetime);
            it = m_members.emplace(arg, std::move(member)).first;
        }
        return *it->second;
    }

private:
    const char* m_name;
    Factory m_factory;
    Lifetime m_lifetime;
    // The providers sit behind unique_ptr and are not erased, so their addresses hold as container
    // keys for as long as the family lives. Arg needs an operator<.
    mutable std::map<Arg, std::unique_ptr<FutureProvider<T>>> m_members;
};

} // namespace kiv::state
