#pragma once

#include "WarehouseTestSupport.h"

#include "core/theme/SnackBar.h"
#include "core/widgets/BrowserLauncher.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/PageNavigator.h"
#include "features/inventory/data/InventoryNotifier.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace kiv::testing {

// A signed-in demo session in Central Store, a window for one warehouse page, the locations
// it went to and a browser double that records the addresses it was asked to open.
class WarehousePagesFixture : public WarehouseFixture {
public:
    WarehousePagesFixture() {
        pageNavigatorProvider.set(container,
                                  [this](const QString& location) { visited << location; });
        container.overrideWith(browserLauncherProvider, [this](state::Ref&) {
            return BrowserLauncher([this](const QUrl& url) {
                opened << url;
                if (duringOpen)
                    duringOpen();
                return browserAnswers;
            });
        });
        signIn();
        window.resize(1440, 900);
    }

    // Shows page alone in the window.
    template <class Page> Page* show(Page* page) {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        window.show();
        return page;
    }
    // The warehouses, their bins and the stock of the store have loaded.
    bool storeLoaded() {
        return waitFor([](const WarehouseState& s) {
                   return !s.isLoading && !s.warehouses.isEmpty() && !s.bins.isEmpty();
               }) &&
               QTest::qWaitFor(
                   [this] {
                       const InventoryState& stock = container.read(inventoryProvider);
                       return !stock.isLoading && !stock.stockLevels.isEmpty();
                   },
                   8000);
    }
    QString toast() {
        SnackBarHost* host = SnackBarHost::of(&window);
        return host && host->current() ? host->current()->message() : QString();
    }
    template <class T> T* find(const QString& name) { return window.findChild<T*>(name); }
    FormTextField* field(const QString& name) {
        QWidget* editor = find<QWidget>(name);
        return editor ? qobject_cast<FormTextField*>(editor->parentWidget()) : nullptr;
    }
    // Types like the user: replaces the field's text keystroke by keystroke.
    void type(const QString& name, const QString& text) {
        if (auto* line = find<QLineEdit>(name)) {
            line->selectAll();
            if (text.isEmpty())
                QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, text);
        } else if (auto* lines = find<QPlainTextEdit>(name)) {
            lines->selectAll();
            if (text.isEmpty())
                QTest::keyClick(lines, Qt::Key_Backspace);
            QTest::keyClicks(lines, text);
        }
    }

    QWidget window;
    QStringList visited;
    QList<QUrl> opened;
    bool browserAnswers = true;
    std::function<void()> duringOpen;
};

} // namespace kiv::testing
