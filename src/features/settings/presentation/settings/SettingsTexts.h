/*
 * Holds the wording of the settings page and the names its widgets are found by, as constants
 * without logic. Several texts are templates whose numbered markers the caller fills through
 * QString::arg, so a marker's number, not its place in the sentence, decides which argument lands
 * there. Being inline, each constant is one object shared by every source that includes the
 * header, and QStringLiteral builds the character data at compile time.
 */
#pragma once

#include <QString>

// The texts and object names of the settings page and its payment-term dialog, read by the
// page and its tests alike.
namespace kiv::settings_page {

inline const QString title = QStringLiteral("App Configurations");
inline const QString subtitle =
    QStringLiteral("Adjust personalization, dark modes, and ERP connectivity settings.");

inline const QString appearance = QStringLiteral("Appearance Settings");
inline const QString dark = QStringLiteral("Dark Mode (Recommended)");
inline const QString darkSubtitle = QStringLiteral("Sleek dark theme for reduced eye strain");
inline const QString light = QStringLiteral("Light Mode");
inline const QString lightSubtitle = QStringLiteral("Bright clean theme suited for office hours");

inline const QString terms = QStringLiteral("Payment Terms");
inline const QString termsSubtitle =
    QStringLiteral("Terms available for supplier defaults and purchase orders.");
inline const QString addTerm = QStringLiteral("Add Term");
// Kept apart from noTerms: a failed load can be tried again, while an empty list is a valid
// answer.
inline const QString loadFailed = QStringLiteral("Payment terms could not be loaded");
inline const QString retry = QStringLiteral("Retry");
inline const QString noTerms = QStringLiteral("No payment terms configured");
// Chained arg calls replace the lowest marker left, so the days go in first and the code second:
// 30 and NET30 give "Due in 30 days • NET30".
inline const QString dueWithCode = QStringLiteral("Due in %1 days • %2");
// The percent sign after %1 has no digit behind it, so arg leaves it as text. The order is rate,
// discount days, due days: 2, 10 and 30 give "2% in 10 days; due in 30 days".
inline const QString dueWithDiscount = QStringLiteral("%1% in %2 days; due in %3 days");
// For a discount without a day limit. Here %2 is the due days, not the discount days as in
// dueWithDiscount: 2 and 30 give "2% early payment; due in 30 days".
inline const QString dueWithOpenDiscount = QStringLiteral("%1% early payment; due in %2 days");
inline const QString editTooltip = QStringLiteral("Edit %1");
inline const QString deleteTooltip = QStringLiteral("Delete %1");

inline const QString sync = QStringLiteral("Orvane ERP Sync Node");
inline const QString syncStatus = QStringLiteral("Sync Status");
inline const QString syncStatusValue = QStringLiteral("Connected (gRPC)");
inline const QString syncLatency = QStringLiteral("Sync Latency");
inline const QString syncLatencyValue = QStringLiteral("4 ms");
inline const QString lastSync = QStringLiteral("Last Sync Time");
inline const QString lastSyncValue = QStringLiteral("Just now");
inline const QString reconcile = QStringLiteral("Force Ledger Reconciliation");
inline const QString reconciling =
    QStringLiteral("Flushing local logs & reconciling ledger metadata...");

// One dialog both adds and edits a term, hence two titles and two button texts.
inline const QString addTitle = QStringLiteral("Add Payment Term");
inline const QString editTitle = QStringLiteral("Edit Payment Term");
inline const QString add = QStringLiteral("Add");
inline const QString save = QStringLiteral("Save");
inline const QString nameLabel = QStringLiteral("Display name");
inline const QString nameHint = QStringLiteral("e.g. 2/10 Net 30");
inline const QString codeLabel = QStringLiteral("Code");
// The same example term as in nameHint, written as a code.
inline const QString codeHint = QStringLiteral("e.g. 2_10_NET30");
inline const QString dueLabel = QStringLiteral("Due days");
inline const QString discountLabel = QStringLiteral("Discount % (optional)");
inline const QString discountDaysLabel = QStringLiteral("Discount days");
inline const QString added = QStringLiteral("%1 added.");
inline const QString updated = QStringLiteral("Payment term updated to %1.");
// One sentence answers both an empty and a duplicate term, so it does not say which of the two it
// was.
inline const QString notSaved = QStringLiteral("Enter a unique, non-empty payment term.");
// Names the reason for a refused delete, unlike notDeleted, which takes no argument and gives
// none.
inline const QString inUse = QStringLiteral("%1 is a supplier default and cannot be deleted.");
inline const QString deleted = QStringLiteral("%1 deleted.");
inline const QString notDeleted = QStringLiteral("Unable to delete this payment term.");

// From here on the strings identify widgets and are not wording. Lookups by object name match
// exactly, including case, so a rename must reach whatever spells the name out itself.
inline const QString page = QStringLiteral("SettingsScreen");
inline const QString darkChoice = QStringLiteral("darkModeChoice");
inline const QString lightChoice = QStringLiteral("lightModeChoice");
inline const QString addTermButton = QStringLiteral("addPaymentTermButton");
inline const QString loadErrorRow = QStringLiteral("paymentTermsLoadError");
inline const QString retryButton = QStringLiteral("paymentTermsRetryButton");
inline const QString emptyRow = QStringLiteral("paymentTermsEmpty");
inline const QString termList = QStringLiteral("paymentTermList");
inline const QString reconcileButton = QStringLiteral("forceReconciliationButton");
inline const QString nameField = QStringLiteral("termNameField");
inline const QString codeField = QStringLiteral("termCodeField");
inline const QString dueField = QStringLiteral("termDueDaysField");
inline const QString discountField = QStringLiteral("termDiscountField");
inline const QString discountDaysField = QStringLiteral("termDiscountDaysField");

} // namespace kiv::settings_page
