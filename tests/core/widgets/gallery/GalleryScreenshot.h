#pragma once

#include "core/theme/ThemeController.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace kiv {

// Runs a gallery window: interactive (Ctrl+T switches the theme) without a screenshot file,
// else renders the light and the dark look side by side into it and exits.
inline int runGallery(QApplication& app, ThemeController& theme, QWidget& gallery,
                      const QString& screenshot) {
    if (screenshot.isEmpty()) {
        auto* toggle = new QShortcut(QKeySequence(QStringLiteral("Ctrl+T")), &gallery);
        QObject::connect(toggle, &QShortcut::activated, &gallery, [&theme] {
            theme.setMode(theme.mode() == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light);
        });
        return app.exec();
    }
    QTimer::singleShot(50, &app, [&] {
        const QPixmap light = gallery.grab();
        theme.apply(ThemeMode::Dark);
        QCoreApplication::processEvents();
        const QPixmap dark = gallery.grab();
        QImage both(light.width() * 2, light.height(), QImage::Format_RGB32);
        QPainter p(&both);
        p.drawPixmap(0, 0, light);
        p.drawPixmap(light.width(), 0, dark);
        p.end();
        const bool saved = both.save(screenshot);
        std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(screenshot));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return app.exec();
}

} // namespace kiv
