/*
 * Checks the container that makes, keeps and drops the values of providers: creation on first
 * read, signals on replacement, rebuilding of dependents, lifetimes, overrides and values loaded
 * by coroutines. The providers are constants shared by the tests, while their values live in the
 * container that a test makes for itself. Only the static counters outlast a test, and init resets
 * them. The doubled and slow providers watch the number provider, so setting the number is what
 * triggers a rebuild or a reload in the tests.
 */
#include "core/state/Providers.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kiv::state;

namespace {

struct CounterState {
    int count = 0;
    QString label;
    // An argument left out keeps the field as it is. clearLabel wins over a label given in the
    // same call.
    CounterState copyWith(std::optional<int> count = {}, std::optional<QString> label = {},
                          bool clearLabel = false) const {
        return {count.value_or(this->count), clearLabel ? QString() : label.value_or(this->label)};
    }
};

// Counts how many instances were made and destroyed, which lets a test tell a kept value from one
// that was made again with the same content.
class CounterNotifier : public Notifier<CounterState> {
public:
    explicit CounterNotifier(Ref& ref)
        : Notifier(ref, {}) {
        ++created;
    }
    ~CounterNotifier() override { ++destroyed; }
    void increment() { setState(state().copyWith(state().count + 1)); }
    // Sets a state equal to the current one, to show that a replacement is announced without
    // comparing values.
    void touch() { setState(state()); }
    static inline int created = 0;
    static inline int destroyed = 0;
};

// Counts runs of the factory below.
int builds = 0;

const StateProvider<int> numberProvider{"number", [](Ref&) { return 1; }};
// watch returns the number and also makes this value depend on it, so setting the number runs the
// factory again.
const Provider<int> doubledProvider{"doubled", [](Ref& ref) {
                                        ++builds;
                                        return ref.watch(numberProvider) * 2;
                                    }};
const NotifierProvider<CounterNotifier> counterProvider{"counter"};
// The same notifier under another lifetime: its value goes once nothing watches it any more.
const NotifierProvider<CounterNotifier> disposableCounterProvider{"disposableCounter",
                                                                  Lifetime::whileWatched};
const FutureProvider<int> slowProvider{"slow", [](Ref& ref) -> QCoro::Task<int> {
                                           // Read before the wait, so a run finishes with the
                                           // number it started with even if the number changes
                                           // meanwhile. With 1 the result is 10; a negative number
                                           // ends in an exception after the same wait.
                                           const int base = ref.watch(numberProvider);
                                           QTimer timer;
                                           timer.start(5);
                                           co_await timer;
                                           if (base < 0)
                                               throw std::runtime_error("negative");
                                           co_return base * 10;
                                       }};
// Fails as the shared client does: 0 with the service's answer, 1 without any answer.
const StateProvider<int> failureKindProvider{"failureKind", [](Ref&) { return 0; }};
// Kind 0 throws with a 409 answer whose body holds the message. Any other kind throws without an
// answer and carries only its own text.
const FutureProvider<int> refusedProvider{
    "refused", [](Ref& ref) -> QCoro::Task<int> {
        const int kind = ref.watch(failureKindProvider);
        QTimer timer;
        timer.start(1);
        co_await timer;
        if (kind == 0) {
            kiv::ApiResponse answer;
            answer.statusCode = 409;
            answer.body = kiv::Json{{"error", {{"code", "READ_ONLY"}, {"message", "Read-only."}}}};
            throw kiv::TransportFailure(kiv::TransportFailure::Kind::ErrorStatus, answer);
        }
        throw kiv::TransportFailure(kiv::TransportFailure::Kind::ConnectionFailure, std::nullopt,
                                    QStringLiteral("Connection refused"));
    }};
// Makes one provider for each id. The id is taken by value because a coroutine can outlive the
// argument it was called with.
const FutureProviderFamily<QString, QString> detailProvider{
    "detail",
    [](Ref&, QString id) -> QCoro::Task<QString> { co_return QStringLiteral("detail of ") + id; },
    Lifetime::whileWatched};

// Who is signed in, as the session holder tells the container ("" for nobody).
const StateProvider<QString> signedInProvider{"signedIn", [](Ref&) { return QString(); },
                                              [](const QString& session) { return session; }};
// Lives as long as the signed-in session, in contrast to the two counters above.
const NotifierProvider<CounterNotifier> sessionCounterProvider{"sessionCounter", Lifetime::session};
// Needs about 5 ms to load, which leaves a test time to end the session while the load is running.
const FutureProvider<int> sessionSlowProvider{"sessionSlow",
                                              [](Ref&) -> QCoro::Task<int> {
                                                  QTimer timer;
                                                  timer.start(5);
                                                  co_await timer;
                                                  co_return 7;
                                              },
                                              Lifetime::session};

} // namespace

class TestProviderContainer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and each data row. The counters are static and would
    // otherwise carry over.
    void init() {
        builds = 0;
        CounterNotifier::created = CounterNotifier::destroyed = 0;
    }

    void createdOnFirstReadOnly() {
        ProviderContainer container;
        // Asking whether a value exists must not create it, which the count of 0 below confirms.
        QVERIFY(!container.contains(counterProvider));
        QCOMPARE(CounterNotifier::created, 0);
        QCOMPARE(container.read(counterProvider).count, 0);
        // The second read finds the value of the first, so the count of instances stays at 1.
        container.read(counterProvider);
        QCOMPARE(CounterNotifier::created, 1);
        QVERIFY(container.contains(counterProvider));
    }

    void everyReplacementSignals() {
        ProviderContainer container;
        QObject watcher;
        int heard = 0;
        // Listening does not call back for the value that is already there, so the two calls below
        // account for both signals.
        container.listen(counterProvider, &watcher, [&] { ++heard; });
        counterProvider.notifier(container).increment();
        counterProvider.notifier(container).touch(); // equal value: still a replacement
        QCOMPARE(heard, 2);
        QCOMPARE(container.read(counterProvider).count, 1);

        // Set before anyone listens, so it is not heard. The set after the listener is attached is
        // the one counted, although it changes nothing.
        numberProvider.set(container, 1); // same value
        int numberHeard = 0;
        container.listen(numberProvider, &watcher, [&] { ++numberHeard; });
        numberProvider.set(container, 1);
        QCOMPARE(numberHeard, 1);
    }

    void copyWithClearSwitch() {
        const CounterState s{3, QStringLiteral("x")};
        QCOMPARE(s.copyWith(4).label, QStringLiteral("x"));
        QCOMPARE(s.copyWith({}, {}, true).label, QString());
        // With both given, clearing wins and the new label is not used.
        QCOMPARE(s.copyWith({}, QStringLiteral("y"), true).label, QString());
    }

    void watchRebuildsDependents() {
        ProviderContainer container;
        QCOMPARE(container.read(doubledProvider), 2);
        QCOMPARE(builds, 1);
        numberProvider.set(container, 5);
        QCOMPARE(container.read(doubledProvider), 10);
        QCOMPARE(builds, 2);
        // The two sets are not merged although nothing reads in between: each causes one rebuild,
        // which takes the count from 2 to 4. A subscription left over from an earlier build would
        // push it higher.
        numberProvider.set(container, 6);
        numberProvider.set(container, 7);
        QCOMPARE(container.read(doubledProvider), 14);
        QCOMPARE(builds, 4); // no duplicate subscriptions across rebuilds
    }

    void listenerStopsWithOwner() {
        ProviderContainer container;
        int heard = 0;
        {
            // The watcher is destroyed at the end of this block and takes its subscription with
            // it, so the increment after the block goes unheard.
            QObject watcher;
            container.listen(counterProvider, &watcher, [&] { ++heard; });
            counterProvider.notifier(container).increment();
        }
        counterProvider.notifier(container).increment();
        QCOMPARE(heard, 1);
    }

    void autoDisposeWhenUnwatched() {
        ProviderContainer container;
        // Held by pointer so the test can choose the moment at which the last watcher disappears.
        auto watcher = std::make_unique<QObject>();
        container.listen(disposableCounterProvider, watcher.get(), [] {});
        disposableCounterProvider.notifier(container).increment();
        // Gives a pending disposal the chance to run, so the check below shows that a watched
        // value is not dropped.
        QCoreApplication::processEvents();
        QVERIFY(container.contains(disposableCounterProvider)); // still watched
        watcher.reset();
        // The value may go some time after its last watcher, so the test runs the event loop until
        // it has.
        QTRY_VERIFY(!container.contains(disposableCounterProvider));
        QCOMPARE(CounterNotifier::destroyed, 1);
        // Read again: a fresh value.
        QCOMPARE(container.read(disposableCounterProvider).count, 0);
        // One instance for the watched value and one for the read that came after its disposal.
        QCOMPARE(CounterNotifier::created, 2);
    }

    // The counterpart of the test above: without a lifetime given, a value stays with its content
    // after the last watcher has gone.
    void keptProvidersSurviveWithoutWatchers() {
        ProviderContainer container;
        {
            QObject watcher;
            container.listen(counterProvider, &watcher, [] {});
            counterProvider.notifier(container).increment();
        }
        QCoreApplication::processEvents();
        QVERIFY(container.contains(counterProvider));
        QCOMPARE(container.read(counterProvider).count, 1);
    }

    void invalidateRecreates() {
        ProviderContainer container;
        counterProvider.notifier(container).increment();
        // The old notifier is destroyed and the next read finds a new one that starts from 0.
        container.invalidate(counterProvider);
        QCOMPARE(container.read(counterProvider).count, 0);
        QCOMPARE(CounterNotifier::created, 2);
        QCOMPARE(CounterNotifier::destroyed, 1);
    }

    // Discarded from inside a callback of the discarded value itself, as a session's end does.
    void discardDropsWithoutRebuilding() {
        ProviderContainer container;
        QObject watcher;
        bool heard = false;
        counterProvider.notifier(container).increment();
        // The callback drops the very notifier whose change is being announced, so that object's
        // increment is still running when discard returns.
        container.listen(counterProvider, &watcher, [&] {
            heard = true;
            container.discard(counterProvider);
        });
        counterProvider.notifier(container).increment();
        QVERIFY(heard);
        QVERIFY(!container.contains(counterProvider));
        // Nothing was made in place of the dropped value although a watcher is still attached.
        // Only the read further down creates the second instance.
        QCOMPARE(CounterNotifier::created, 1);
        // The old notifier is destroyed later, not inside its own signal, hence the wait.
        QTRY_COMPARE(CounterNotifier::destroyed, 1);
        QCOMPARE(container.read(counterProvider).count, 0);
        QCOMPARE(CounterNotifier::created, 2);
        // The second call finds no value and has nothing to do.
        container.discard(counterProvider);
        container.discard(counterProvider);
    }

    // A value kept for the session goes when the signed-in session changes; one kept for the
    // run stays whatever happens.
    void valuesOfASessionEndWithIt_data() {
        QTest::addColumn<QStringList>("before"); // sessions entered before the values are made
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the first sign-in keeps what was made before it")
            << QStringList{} << QStringList{"A"} << true;
        QTest::newRow("sign-out") << QStringList{"A"} << QStringList{""} << false;
        QTest::newRow("sign-in of another session")
            << QStringList{"A"} << QStringList{"B"} << false;
        QTest::newRow("the same session again")
            << QStringList{"A"} << QStringList{"A", "A"} << true;
        // A value made while signed out is kept at the first sign-in ever, as the first row shows,
        // but not here. Once a session has come and gone, the next sign-in ends what was made in
        // the gap.
        QTest::newRow("made while signed out between two sessions")
            << QStringList{"A", ""} << QStringList{"B"} << false;
        QTest::newRow("made while signed out, still signed out")
            << QStringList{"A", ""} << QStringList{""} << true;
        QTest::newRow("sign-out after sign-in of another session")
            << QStringList{"A", "B"} << QStringList{""} << false;
    }
    // Each counter is raised to 1 between the two groups of sessions. Reading 0 afterwards
    // therefore means that the value was dropped and made again.
    void valuesOfASessionEndWithIt() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, kept);
        ProviderContainer container;
        QObject watcher;
        for (const QString& session : before)
            signedInProvider.set(container, session);
        sessionCounterProvider.notifier(container).increment();
        counterProvider.notifier(container).increment();
        // The watcher keeps this value from going for lack of one. If it reads 0 at the end, the
        // change of session is what ended it.
        container.listen(disposableCounterProvider, &watcher, [] {});
        disposableCounterProvider.notifier(container).increment();
        for (const QString& session : after)
            signedInProvider.set(container, session);
        QCOMPARE(container.read(sessionCounterProvider).count, kept ? 1 : 0);
        QCOMPARE(container.read(disposableCounterProvider).count, kept ? 1 : 0);
        // This provider has no session lifetime, so it reads 1 in every row.
        QCOMPARE(container.read(counterProvider).count, 1);
    }

    // The value of an ended session is silent: its watchers hear nothing more of it, what it
    // still runs lands nowhere, and whoever hears of the new session reads a fresh value.
    void anEndedSessionsValueIsSilent() {
        ProviderContainer container;
        signedInProvider.set(container, QStringLiteral("A"));
        QObject watcher;
        int heard = 0;
        container.listen(sessionCounterProvider, &watcher, [&] { ++heard; });
        // Starts at -1 so that a callback that never ran differs from one that read a fresh
        // counter.
        int seenOnSignOut = -1;
        container.listen(signedInProvider, &watcher,
                         [&] { seenOnSignOut = container.read(sessionCounterProvider).count; });
        // A QPointer turns null when its object is deleted, which lets the test follow the old
        // notifier past the end of its session.
        QPointer<CounterNotifier> ended = &sessionCounterProvider.notifier(container);
        ended->increment();
        QCOMPARE(heard, 1);
        int futureHeard = 0;
        container.listen(sessionSlowProvider, &watcher, [&] { ++futureHeard; });
        QVERIFY(container.read(sessionSlowProvider).isLoading());

        signedInProvider.set(container, QString());
        // The watcher of the sign-in already got a new counter at 0, so the old value was replaced
        // before the change was announced.
        QCOMPARE(seenOnSignOut, 0);
        // The old notifier still exists right after the sign-out. Code that holds it can go on
        // calling it, but its changes no longer reach the watchers.
        QVERIFY(ended);
        ended->increment();
        QCOMPARE(heard, 1);
        QTRY_VERIFY(!ended);
        // The load takes 5 ms, so 20 ms is enough for a late result to arrive if it were still
        // delivered.
        QTest::qWait(20); // past the ended session's load
        QCOMPARE(futureHeard, 0);
        QVERIFY(container.read(sessionSlowProvider).isLoading()); // made afresh, loading again
    }

    void overrideReplacesFactory() {
        ProviderContainer container;
        // Installed before the first read. The dependent value gets 21 through its watch and
        // doubles it to 42.
        container.overrideWith(numberProvider, [](Ref&) { return 21; });
        QCOMPARE(container.read(doubledProvider), 42);
    }

    void futureLoadsThenHoldsDataOrError() {
        ProviderContainer container;
        QObject watcher;
        container.listen(slowProvider, &watcher, [] {});
        QVERIFY(container.read(slowProvider).isLoading());
        QTRY_VERIFY(!container.read(slowProvider).isLoading());
        QCOMPARE(*container.read(slowProvider).value(), 10);

        // Starts a second run. Until it ends, the provider is loading and still offers the 10 of
        // the first run, so a view has something to show.
        numberProvider.set(container, -1);
        QVERIFY(container.read(slowProvider).isLoading());
        QCOMPARE(*container.read(slowProvider).value(), 10); // previous value while reloading
        QTRY_VERIFY(container.read(slowProvider).hasError());
        // The error is the text of the exception that the coroutine threw.
        QCOMPARE(container.read(slowProvider).error(), QStringLiteral("negative"));
    }

    // If the service answered, the message comes from the error in its body; without an answer it
    // is the text of the failure itself.
    void futureErrorIsTheServicesMessage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused answer") << 0 << "Read-only.";
        QTest::newRow("no answer") << 1 << "Connection refused";
    }
    void futureErrorIsTheServicesMessage() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        ProviderContainer container;
        // Set before the provider is first used, so its first run already fails in the wanted way.
        failureKindProvider.set(container, kind);
        QObject watcher;
        container.listen(refusedProvider, &watcher, [] {});
        QTRY_VERIFY(container.read(refusedProvider).hasError());
        QCOMPARE(container.read(refusedProvider).error(), message);
    }

    // Three runs overlap, for the numbers 1, 2 and 3. The first two would give 10 and 20, but only
    // the 30 of the last may land.
    void futureOnlyNewestRunCounts() {
        ProviderContainer container;
        QObject watcher;
        int heard = 0;
        container.listen(slowProvider, &watcher, [&] { ++heard; });
        numberProvider.set(container, 2);
        numberProvider.set(container, 3);
        QTRY_VERIFY(!container.read(slowProvider).isLoading());
        QCOMPARE(*container.read(slowProvider).value(), 30);
        // Leaves time for the timers of the older runs to end, since a late result of theirs would
        // overwrite the value.
        QTest::qWait(20);
        QCOMPARE(*container.read(slowProvider).value(), 30);
        QCOMPARE(heard, 3); // two restarts, one result
    }

    void futureFamilyIsKeyedAndDisposable() {
        ProviderContainer container;
        auto watcher = std::make_unique<QObject>();
        container.listen(detailProvider(QStringLiteral("a")), watcher.get(), [] {});
        QTRY_VERIFY(container.read(detailProvider(QStringLiteral("a"))).hasValue());
        QCOMPARE(*container.read(detailProvider(QStringLiteral("a"))).value(),
                 QStringLiteral("detail of a"));
        // Compared by address: the same id has to lead to the same provider object, and another id
        // to a different one.
        QVERIFY(&detailProvider(QStringLiteral("a")) == &detailProvider(QStringLiteral("a")));
        QVERIFY(&detailProvider(QStringLiteral("a")) != &detailProvider(QStringLiteral("b")));
        // The lifetime applies to the value of this one id, which goes after its own watcher.
        watcher.reset();
        QTRY_VERIFY(!container.contains(detailProvider(QStringLiteral("a"))));
    }

    // Has no checks of its own: it passes if taking the container down, and the time after it, go
    // by without a crash.
    void containerDestroysElementsSafely() {
        auto container = std::make_unique<ProviderContainer>();
        QObject watcher;
        container->listen(slowProvider, &watcher, [] {});
        container->read(doubledProvider);
        // The slow provider's coroutine is still waiting for its 5 ms timer at this point. The
        // wait below runs past that moment, so a coroutine resumed after the container is gone
        // would show.
        container.reset(); // with a coroutine still waiting
        QTest::qWait(20);
    }
};

// Runs without a graphical interface; the core application is enough to drive the timers and
// deferred deletions.
QTEST_GUILESS_MAIN(TestProviderContainer)
#include "TestProviderContainer.moc"
