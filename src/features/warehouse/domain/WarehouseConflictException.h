#pragma once

#include <QString>

#include <exception>

namespace kiv {

// A bin write that the service refused with status 409: the code is taken in that warehouse.
// The message is always the same sentence, shown by the bin editor.
class WarehouseConflictException : public std::exception {
public:
    static inline const QString conflictMessage =
        QStringLiteral("Bin code conflicts with an existing location in this warehouse.");

    // The one instance every throw copies.
    static const WarehouseConflictException& instance() {
        static const WarehouseConflictException conflict;
        return conflict;
    }

    const QString& message() const noexcept { return conflictMessage; }
    QString toString() const { return conflictMessage; }
    const char* what() const noexcept override {
        return "Bin code conflicts with an existing location in this warehouse.";
    }
};

} // namespace kiv
