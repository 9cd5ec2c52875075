/*
 * Fixed strings for a form that either adds or edits a supplier: what the user reads, the route of
 * the supplier list, and the object names by which widgets are found. Several texts come in pairs,
 * one for adding and one for editing, so a change of wording usually concerns both. Being inline,
 * each constant is a single object however many sources include the header.
 */
#pragma once

#include <QString>

// The texts and object names of the supplier editor, read by the page and its tests alike.
namespace kiv::supplier_editor {

inline const QString addTitle = QStringLiteral("Add New Supplier");
inline const QString addSubtitle = QStringLiteral("Register a new vendor in the system.");
inline const QString editTitle = QStringLiteral("Edit Supplier");
inline const QString editSubtitle = QStringLiteral("Update supplier information and settings.");
inline const QString cardTitle = QStringLiteral("Supplier Information");
// The star is part of the label itself, here and in the labels down to the payment term, so code
// that looks a field up by its label has to include it.
inline const QString nameLabel = QStringLiteral("Supplier Name*");
inline const QString contactLabel = QStringLiteral("Contact Person*");
inline const QString emailLabel = QStringLiteral("Email*");
inline const QString phoneLabel = QStringLiteral("Phone*");
inline const QString addressLabel = QStringLiteral("Address*");
inline const QString termLabel = QStringLiteral("Default Payment Term*");
inline const QString termNote = QStringLiteral("Automatically selected on new purchase orders.");
inline const QString addNote = QStringLiteral(
    "The new supplier will be registered in the system. You can issue purchase orders and "
    "track bills.");
inline const QString editNote = QStringLiteral(
    "Supplier details will be updated. Purchases and payments references will remain intact.");
inline const QString registerLabel = QStringLiteral("Register Supplier");
inline const QString saveLabel = QStringLiteral("Save Changes");
inline const QString required = QStringLiteral("Required");
// %1 is a place for QString::arg: with "Acme" it reads "Acme registered as a supplier." A
// translation or rewording has to keep the marker, or the argument finds no place.
inline const QString registered = QStringLiteral("%1 registered as a supplier.");
inline const QString updated = QStringLiteral("%1 updated successfully.");
// Worded apart from registerFailed because here the supplier does exist: telling the user that
// saving failed would invite a second registration.
inline const QString registeredAnswerUnread =
    QStringLiteral("%1 was registered, but the service's answer could not be read. The supplier "
                   "list has been loaded again.");
inline const QString registerFailed =
    QStringLiteral("Unable to save supplier. Check the backend connection.");
inline const QString updateFailed =
    QStringLiteral("Unable to update supplier. Check the backend connection.");
inline const QString waitingForSupplier =
    QStringLiteral("Loading the supplier: its details fill the form when they arrive.");
inline const QString supplierMissing =
    QStringLiteral("This supplier is not in the supplier list: there is nothing to update.");
inline const QString listLocation = QStringLiteral("/procurement/suppliers");

// Object names.
inline const QString page = QStringLiteral("AddSupplierScreen");
// The save and cancel button names below begin with this same word but are written out in full, so
// changing the prefix alone leaves them as they are.
inline const QString prefix = QStringLiteral("supplierEditor");
inline const QString card = QStringLiteral("supplierInformationCard");
inline const QString nameField = QStringLiteral("supplierName");
inline const QString contactField = QStringLiteral("supplierContact");
inline const QString emailField = QStringLiteral("supplierEmail");
inline const QString phoneField = QStringLiteral("supplierPhone");
inline const QString addressField = QStringLiteral("supplierAddress");
inline const QString termBox = QStringLiteral("supplierTerm");
inline const QString termError = QStringLiteral("supplierTermError");
inline const QString saveButton = QStringLiteral("supplierEditorSaveButton");
inline const QString cancelButton = QStringLiteral("supplierEditorCancelButton");

} // namespace kiv::supplier_editor
