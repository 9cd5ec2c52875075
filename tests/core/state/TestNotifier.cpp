/*
 * Checks how a notifier changes its state: who hears of a change, whether it copies the list, and
 * what is left when it throws. The notifier hands changeState a lambda that edits the state,
 * marked noexcept where the edit cannot fail. A QList shares its buffer between copies until one
 * of them is written to, so a state that a test keeps decides whether the next change has to copy.
 * Counted entry copies and the address of the buffer make that visible.
 */
#include "core/state/Providers.h"

#include <QTest>

#include <stdexcept>

using namespace kiv::state;

namespace {

// An entry that counts its copies, so a test sees whether a change copied the list.
struct Entry {
    int value = 0;
    // One count for all entries, so a test sets it to zero before it starts measuring.
    static inline int copies = 0;

    explicit Entry(int v)
        : value(v) {}
    Entry(const Entry& other)
        : value(other.value) {
        ++copies;
    }
    // Moves are not counted. A list that grows without being shared moves its entries and leaves
    // the count alone.
    Entry(Entry&&) noexcept = default;
    Entry& operator=(const Entry& other) {
        value = other.value;
        ++copies;
        return *this;
    }
    Entry& operator=(Entry&&) noexcept = default;
    ~Entry() = default;
    bool operator==(const Entry&) const = default;
};

// Copying this struct copies the list's handle and not its entries. The entries are copied when
// one of the holders writes.
struct EntriesState {
    QList<Entry> entries;
    int revision = 0;
};

QList<int> valuesOf(const EntriesState& state) {
    QList<int> values;
    for (const Entry& entry : state.entries)
        values.append(entry.value);
    return values;
}

class EntriesNotifier : public Notifier<EntriesState> {
public:
    explicit EntriesNotifier(Ref& ref)
        : Notifier(ref, {}) {}

    void append(int value) {
        // The temporary entry is moved into the list, so an append to an unshared list adds no
        // copy to the count.
        changeState([value](EntriesState& next) noexcept {
            next.entries.append(Entry(value));
            ++next.revision;
        });
    }
    // The index must exist in the list. Writing through the subscript makes the list copy its
    // entries first if another state still shares them.
    void replace(qsizetype at, int value) {
        changeState([at, value](EntriesState& next) noexcept {
            next.entries[at] = Entry(value);
            ++next.revision;
        });
    }
    // Refuses a negative value after appending it, as a change that checks as it goes would.
    void appendChecked(int value) {
        // Not marked noexcept, since an exception leaving a noexcept lambda would end the program.
        // It throws after both fields have been changed, so a half-made change would show if it
        // reached the live state.
        changeState([value](EntriesState& next) {
            next.entries.append(Entry(value));
            ++next.revision;
            if (value < 0)
                throw std::invalid_argument("negative");
        });
    }
};

const NotifierProvider<EntriesNotifier> entriesProvider{"entries"};

enum class Change { appendInPlace, replaceInPlace, appendOnCopy };

// Turns a row of the test data into a call. Each case raises the revision by one, and the
// arguments match the expected lists: replacing index 1 with 20 makes 1, 20, 3 out of 1, 2, 3.
void apply(EntriesNotifier& notifier, Change change) {
    switch (change) {
    case Change::appendInPlace:
        notifier.append(4);
        return;
    case Change::replaceInPlace:
        notifier.replace(1, 20);
        return;
    case Change::appendOnCopy:
        notifier.appendChecked(4);
        return;
    }
}

} // namespace

class TestNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changes_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("append, cannot fail") << Change::appendInPlace << QList<int>{1, 2, 3, 4};
        QTest::newRow("replace, cannot fail") << Change::replaceInPlace << QList<int>{1, 20, 3};
        QTest::newRow("append, may fail") << Change::appendOnCopy << QList<int>{1, 2, 3, 4};
    }

    // Every change is announced once, and a watcher that kept the state it heard of before
    // still holds it as it was.
    void changes() {
        QFETCH(Change, change);
        QFETCH(QList<int>, after);
        ProviderContainer container;
        EntriesNotifier& notifier = entriesProvider.notifier(container);
        // Three appends bring the revision to 3. They come before the listener is attached, so the
        // list of heard states starts empty.
        for (int value : {1, 2, 3})
            notifier.append(value);
        QObject watcher;
        QList<EntriesState> heard;
        container.listen(entriesProvider, &watcher,
                         [&] { heard.append(container.read(entriesProvider)); });
        // This copy shares the list with the container, which forces the next change to leave the
        // shared entries alone.
        const EntriesState kept = container.read(entriesProvider);

        apply(notifier, change);

        QCOMPARE(heard.size(), 1);
        QCOMPARE(valuesOf(heard.last()), after);
        QCOMPARE(valuesOf(container.read(entriesProvider)), after);
        // Three from the setup and one from the change under test.
        QCOMPARE(container.read(entriesProvider).revision, 4);
        QCOMPARE(valuesOf(kept), QList<int>({1, 2, 3}));
        QCOMPARE(kept.revision, 3);

        // The next change leaves what the watcher heard of as it was, too.
        notifier.append(5);
        QCOMPARE(heard.size(), 2);
        QCOMPARE(valuesOf(heard.first()), after);
        QCOMPARE(valuesOf(heard.last()), after + QList<int>{5});
    }

    void throwWhileChangingKeepsTheState() {
        ProviderContainer container;
        EntriesNotifier& notifier = entriesProvider.notifier(container);
        for (int value : {1, 2, 3})
            notifier.append(value);
        QObject watcher;
        int heard = 0;
        container.listen(entriesProvider, &watcher, [&] { ++heard; });
        // Reading through constData does not detach the list. The same address after the throw
        // shows that the live list was not exchanged for a copy.
        const Entry* buffer = container.read(entriesProvider).entries.constData();

        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, notifier.appendChecked(-1));

        QCOMPARE(heard, 0);
        QCOMPARE(valuesOf(container.read(entriesProvider)), QList<int>({1, 2, 3}));
        QCOMPARE(container.read(entriesProvider).revision, 3);
        QCOMPARE(container.read(entriesProvider).entries.constData(), buffer);
        // The notifier still works after the exception, and its next change is announced as usual.
        notifier.append(4);
        QCOMPARE(heard, 1);
        QCOMPARE(valuesOf(container.read(entriesProvider)), QList<int>({1, 2, 3, 4}));
    }

    // A change that cannot fail copies no entry while nothing else holds the list, and the
    // list once while a watcher keeps it.
    void changeThatCannotFailCopiesOnlyWhatIsKept() {
        ProviderContainer container;
        EntriesNotifier& notifier = entriesProvider.notifier(container);
        Entry::copies = 0;
        for (int value = 0; value < 1000; ++value)
            notifier.append(value);
        notifier.replace(500, -1);
        // A thousand appends and one replacement on a list that nobody else holds.
        QCOMPARE(Entry::copies, 0);

        const EntriesState kept = container.read(entriesProvider);
        // The kept state shares all 1000 entries, so this append copies them once. The new entry
        // itself is moved in and does not count.
        notifier.append(1000);
        QCOMPARE(Entry::copies, 1000);
        // The container has had a list of its own since the append before, so the count stays at
        // 1000.
        notifier.append(1001);
        QCOMPARE(Entry::copies, 1000);
        QCOMPARE(kept.entries.size(), 1000);
        QCOMPARE(kept.entries.at(500).value, -1);
        QCOMPARE(container.read(entriesProvider).entries.size(), 1002);
    }
};

QTEST_GUILESS_MAIN(TestNotifier)
#include "TestNotifier.moc"
