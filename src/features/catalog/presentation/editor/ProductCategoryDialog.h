#pragma once

#include "features/catalog/domain/Category.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kiv {

class CardDialog;

// The categories the search offers: those not selected whose name, lower-cased, contains the
// text as typed, lower-cased, in catalog order (inactive ones too).
QList<Category> categorySearchMatches(const QList<Category>& categories,
                                      const QStringList& selectedIds, const QString& text);

// Opens "Select Category" over the window of anchor; choosing an entry calls onChoose with
// its id and closes the dialog. Closing it otherwise changes nothing.
CardDialog* openCategorySearchDialog(QWidget* anchor, const QList<Category>& categories,
                                     const QStringList& selectedIds,
                                     std::function<void(const QString&)> onChoose);

} // namespace kiv
