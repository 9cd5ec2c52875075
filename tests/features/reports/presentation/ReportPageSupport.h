#pragma once

#include "ReportTestSupport.h"

#include "core/theme/SnackBar.h"

#include <QPointer>
#include <QWidget>

namespace kiv::testing {

// The message of the toast on screen in window; empty when none shows.
inline QString shownToast(QWidget& window) {
    SnackBarHost* host = SnackBarHost::of(&window);
    return host && host->current() ? host->current()->message() : QString();
}

// A report page of Screen in a window, signed in as the demo account against the stand-in,
// its exports saved to scratch folders.
template <class Screen> struct ReportPageFixture {
    StandInFixture f;
    ScratchReportFolders scratch{f};
    QWidget window;
    QPointer<Screen> page;

    ReportPageFixture() { signInAs(f, demoAccount); }
    void open(QSize size = {1440, 900}) {
        window.resize(size);
        page = new Screen(f.container, &window);
        page->resize(window.size());
        page->show();
        window.show();
    }
    QString toast() { return shownToast(window); }
    QStringList savedFiles() const {
        return ScratchReportFolders::entriesOf(scratch.folders.downloads);
    }
};

} // namespace kiv::testing
