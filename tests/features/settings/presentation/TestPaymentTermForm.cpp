/*
 * Checks the rules behind the payment term dialog without opening it: reading typed text into a
 * term, filling the form from a term, the subtitle, the supplier default check and the list model.
 * The form functions are tested in both directions, since an edit starts from paymentTermFormFor
 * and ends in readPaymentTermForm, which also takes the term being edited. Passing no current term
 * means a new one, and then the fields outside the form get their defaults.
 */
#include "features/settings/presentation/settings/PaymentTermForm.h"
#include "features/settings/presentation/settings/PaymentTermModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace kiv;

namespace {

// Inactive, system default and sort order 30 all differ from what a new term gets (active, not
// default, 100), so an edit that lost the current values would show.
PaymentTerm existingTerm() {
    return {.id = QStringLiteral("term-3"),
            .code = QStringLiteral("NET30"),
            .displayName = QStringLiteral("Net 30"),
            .dueDays = 30,
            .isActive = false,
            .isSystemDefault = true,
            .sortOrder = 30};
}

// The term is linked to the supplier by its name, not by its id; the supplier id is just made
// distinct.
Supplier supplierWithTerm(const QString& termName) {
    Supplier supplier;
    supplier.id = QStringLiteral("s-") + termName;
    supplier.defaultPaymentTerm = termName;
    return supplier;
}

} // namespace

class TestPaymentTermForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Name, code and due days decide whether the form saves, while the discount fields do not. In
    // the rows that do not save, the expected numbers are fillers, as dialogInputs returns before
    // it reads them.
    void dialogInputs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("discountDays");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<int>("dueDays");
        QTest::addColumn<double>("percent"); // -1: none
        QTest::addColumn<int>("days");       // -1: none
        QTest::newRow("plain") << "Net 45"
                               << "NET45"
                               << "45"
                               << ""
                               << "" << true << 45 << -1.0 << -1;
        QTest::newRow("blanks around everything") << "  Net 45 "
                                                  << " NET45 "
                                                  << " 45 "
                                                  << ""
                                                  << "" << true << 45 << -1.0 << -1;
        QTest::newRow("with a discount") << "2/10 Net 30"
                                         << "2_10"
                                         << "30"
                                         << "2.5"
                                         << "10" << true << 30 << 2.5 << 10;
        // Discount text that is not a number does not block saving; both values are simply left
        // out of the term.
        QTest::newRow("discount abc saves none") << "Net 45"
                                                 << "NET45"
                                                 << "45"
                                                 << "abc"
                                                 << "x" << true << 45 << -1.0 << -1;
        // Zero is the lowest due value accepted; the row with -1 below marks the other side of
        // that limit.
        QTest::newRow("due days 0") << "Due"
                                    << "DUE"
                                    << "0"
                                    << ""
                                    << "" << true << 0 << -1.0 << -1;
        // A name of blanks counts as empty because it is judged after trimming.
        QTest::newRow("blank name") << "   "
                                    << "NET45"
                                    << "45"
                                    << ""
                                    << "" << false << 0 << -1.0 << -1;
        QTest::newRow("empty code") << "Net 45"
                                    << ""
                                    << "45"
                                    << ""
                                    << "" << false << 0 << -1.0 << -1;
        QTest::newRow("due days -1") << "Net 45"
                                     << "NET45"
                                     << "-1"
                                     << ""
                                     << "" << false << 0 << -1.0 << -1;
        QTest::newRow("due days abc") << "Net 45"
                                      << "NET45"
                                      << "abc"
                                      << ""
                                      << "" << false << 0 << -1.0 << -1;
        QTest::newRow("due days empty") << "Net 45"
                                        << "NET45"
                                        << ""
                                        << ""
                                        << "" << false << 0 << -1.0 << -1;
        // Due days must be a whole number: 4.5 is refused, not rounded or cut to 4.
        QTest::newRow("due days not whole") << "Net 45"
                                            << "NET45"
                                            << "4.5"
                                            << ""
                                            << "" << false << 0 << -1.0 << -1;
    }
    void dialogInputs() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, due);
        QFETCH(QString, discount);
        QFETCH(QString, discountDays);
        QFETCH(bool, saves);
        QFETCH(int, dueDays);
        QFETCH(double, percent);
        QFETCH(int, days);
        const std::optional<PaymentTerm> term =
            readPaymentTermForm({name, code, due, discount, discountDays}, std::nullopt);
        QCOMPARE(term.has_value(), saves);
        // A refused form has no term to look at, and reading through the empty optional would be
        // undefined.
        if (!term)
            return;
        QCOMPARE(term->displayName, name.trimmed());
        QCOMPARE(term->code, code.trimmed());
        QCOMPARE(term->dueDays, dueDays);
        // The -1 in the table stands for no value, so it is turned into an empty optional before
        // comparing; 2.5 stays 2.5.
        QCOMPARE(term->discountPercent,
                 percent < 0 ? std::nullopt : std::optional<double>(percent));
        QCOMPARE(term->discountDays, days < 0 ? std::nullopt : std::optional<int>(days));
        // A new term has an empty id and takes fixed values for what the form does not ask:
        // active, not a system default, sort order 100.
        QVERIFY(term->id.isEmpty());
        QVERIFY(term->isActive);
        QVERIFY(!term->isSystemDefault);
        QCOMPARE(term->sortOrder, 100);
    }

    // The form holds just five texts, so id, sort order, active and default flags have to come
    // from the current term. Without it, saving a new name would reset them to the values of a new
    // term.
    void editKeepsWhatTheDialogDoesNotShow() {
        const PaymentTerm current = existingTerm();
        const PaymentTermFormInput start = paymentTermFormFor(current);
        QCOMPARE(start.dueDays, QStringLiteral("30"));
        // With no term the form still offers 30 due days, though the name stays empty. The
        // existing term also has 30, so both cases are checked separately.
        QCOMPARE(paymentTermFormFor(std::nullopt).dueDays, QStringLiteral("30"));
        QVERIFY(paymentTermFormFor(std::nullopt).displayName.isEmpty());
        PaymentTermFormInput input = start;
        // The new name differs from the old one in letter case alone, and is still accepted as an
        // edit.
        input.displayName = QStringLiteral("net 30");
        const std::optional<PaymentTerm> edited = readPaymentTermForm(input, current);
        QVERIFY(edited);
        QCOMPARE(edited->id, current.id);
        QCOMPARE(edited->sortOrder, 30);
        QVERIFY(edited->isSystemDefault);
        QVERIFY(!edited->isActive); // an inactive term stays inactive
        // A whole percent is written with one decimal, so 2 becomes 2.0, while the days stay a
        // plain 10.
        PaymentTerm discounted = current;
        discounted.discountPercent = 2;
        discounted.discountDays = 10;
        QCOMPARE(paymentTermFormFor(discounted).discountPercent, QStringLiteral("2.0"));
        QCOMPARE(paymentTermFormFor(discounted).discountDays, QStringLiteral("10"));
    }

    // The percent decides which form the subtitle takes. Without one, discount days are ignored
    // and the code is shown; with one, missing days turn "in 10 days" into "early payment" and the
    // code is left out.
    void subtitles_data() {
        QTest::addColumn<double>("percent"); // -1: none
        QTest::addColumn<int>("days");       // -1: none
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("no discount") << -1.0 << -1 << "Due in 30 days • NET30";
        QTest::newRow("discount days without percent") << -1.0 << 10 << "Due in 30 days • NET30";
        QTest::newRow("whole percent") << 2.0 << 10 << "2.0% in 10 days; due in 30 days";
        QTest::newRow("decimal percent") << 2.5 << 10 << "2.5% in 10 days; due in 30 days";
        QTest::newRow("percent without days") << 2.0 << -1 << "2.0% early payment; due in 30 days";
    }
    void subtitles() {
        QFETCH(double, percent);
        QFETCH(int, days);
        QFETCH(QString, subtitle);
        PaymentTerm term = existingTerm();
        // A negative number leaves the optional field unset, as existingTerm has no discount of
        // its own.
        if (percent >= 0)
            term.discountPercent = percent;
        if (days >= 0)
            term.discountDays = days;
        QCOMPARE(paymentTermSubtitle(term), subtitle);
    }

    // The term's name is compared as it stands, so neither another letter case nor a trailing
    // blank makes a match. One matching supplier in the list is enough, and an empty list has
    // none.
    void supplierDefaultsMatchExactly() {
        const PaymentTerm term = existingTerm();
        QVERIFY(isSupplierDefault(term, {supplierWithTerm("Net 60"), supplierWithTerm("Net 30")}));
        QVERIFY(
            !isSupplierDefault(term, {supplierWithTerm("net 30"), supplierWithTerm("Net 30 ")}));
        QVERIFY(!isSupplierDefault(term, {}));
    }

    // The tester checks the model's signals and indexes while it goes from empty to 10000 rows and
    // back to empty.
    void modelOfManyTerms() {
        PaymentTermModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<PaymentTerm> terms;
        for (int i = 0; i < 10000; ++i) {
            PaymentTerm term = existingTerm();
            term.id = QString::number(i);
            term.displayName = QStringLiteral("Term %1").arg(i);
            terms.append(term);
        }
        model.setTerms(terms);
        QCOMPARE(model.rowCount(), 10000);
        QCOMPARE(model.index(9999).data().toString(), QStringLiteral("Term 9999"));
        // The mark is set by term id, not by row; the ids here are the row numbers, so id 5 is
        // found at row 5.
        model.setDeleting(QStringLiteral("5"), true);
        QVERIFY(model.index(5).data(PaymentTermModel::DeletingRole).toBool());
        // The list is emptied while term 5 is still marked as being deleted.
        model.setTerms({});
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(TestPaymentTermForm)
#include "TestPaymentTermForm.moc"
