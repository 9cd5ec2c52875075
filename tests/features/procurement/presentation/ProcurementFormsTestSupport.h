#pragma once

#include "HeldProcurementForms.h"
#include "ProcurementTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/PageNavigator.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace kiv::testing {

// A window for one form page, the locations it went to and its toasts.
struct FormWindow {
    QWidget window;
    QStringList visited;

    explicit FormWindow(state::ProviderContainer& container, QSize size = {1440, 900}) {
        pageNavigatorProvider.set(container,
                                  [this](const QString& location) { visited << location; });
        window.resize(size);
    }
    template <class Page> Page* show(Page* page) {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        window.show();
        return page;
    }
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    std::optional<SnackKind> toastKind() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? std::optional(host->current()->kind()) : std::nullopt;
    }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    // Replaces the field's text keystroke by keystroke, as the user types.
    void type(const QString& name, const QString& text) {
        if (auto* line = find<QLineEdit>(name)) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, text);
        } else if (auto* lines = find<QPlainTextEdit>(name)) {
            lines->selectAll();
            QTest::keyClick(lines, Qt::Key_Backspace);
            QTest::keyClicks(lines, text);
        } else {
            QFAIL(qPrintable(QStringLiteral("no field %1").arg(name)));
        }
    }
};

// The height of widget after the retired widgets go and the given turns of the event loop: a
// line removed from a form gives its height back in the first, as an added line takes it.
inline int heightAfterTurns(const QWidget* widget, int turns) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents();
    return widget->height();
}

// Signed in to Central Store with every list the forms read loaded from the stand-in.
struct FormServiceFixture : ProcurementFixture {
    FormServiceFixture() {
        catalogProvider.notifier(container);
        inventoryProvider.notifier(container);
        paymentTermsProvider.notifier(container);
        purchaseRequestProvider.notifier(container);
    }
    bool listsLoaded() {
        return loaded && QTest::qWaitFor(
                             [this] {
                                 return !container.read(catalogProvider).products.isEmpty() &&
                                        !container.read(inventoryProvider).warehouses.isEmpty() &&
                                        !container.read(paymentTermsProvider).isEmpty() &&
                                        !container.read(purchaseRequestProvider).isLoading;
                             },
                             20000);
    }
    std::optional<PurchaseRequest> request(const QString& number) {
        for (const PurchaseRequest& request : container.read(purchaseRequestProvider).requests) {
            if (request.requestNumber == number)
                return request;
        }
        return std::nullopt;
    }
};

} // namespace kiv::testing
