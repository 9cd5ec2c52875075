#include "features/procurement/presentation/orders/ReceiveStockDialog.h"

#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/utils/DecimalText.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/OneLineLabel.h"
#include "core/widgets/WidgetTheme.h"
#include "core/widgets/WrappedLabel.h"
#include "features/procurement/presentation/orders/PurchaseOrdersTexts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace kiv {

namespace texts = purchase_orders;

namespace {

// The warehouse's caption: it lays its text out once to tell its size, not three times.
QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new OneLineLabel(text, parent);
    setTextRole(label, TextRole::LabelMedium);
    return label;
}

// A field's message in the theme's error colour (the text role's sheet would grey a palette
// colour), wrapped so a long one never runs under the next field.
QLabel* messageLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(WidgetTheme::font(TextRole::BodyMedium, QFont::Medium));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTheme::of(parent).error.name()));
    label->hide();
    return label;
}

// Characters the bin box makes room for before it shows its choice cut short.
constexpr int binContentsLength = 12;

// The font of a line's captions, as the style sheet gives a label of their text role.
const QFont& captionFont() {
    static const QFont font = WidgetTheme::font(TextRole::LabelMedium);
    return font;
}

// A caption's room in a line's grid, taking what a one-line label of it takes: at least its
// text, growing with the cell, and spaced from its neighbours as a widget is (a grid leaves
// the spacing out around empty items).
class CaptionRoom : public QSpacerItem {
public:
    explicit CaptionRoom(QSize size)
        : QSpacerItem(size.width(), size.height(), QSizePolicy::Minimum, QSizePolicy::Minimum) {}
    bool isEmpty() const override { return false; }
};

// Measured once for every line.
QSpacerItem* captionRoom(const QString& text) {
    static QHash<QString, QSize> sizes;
    auto known = sizes.constFind(text);
    if (known == sizes.constEnd()) {
        const QFontMetrics metrics(captionFont());
        known =
            sizes.insert(text, metrics.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size());
    }
    return new CaptionRoom(*known);
}

} // namespace

// The four fields of one order line, with a message under each.
class ReceivingLineBlock : public QWidget {
public:
    ReceivingLineBlock(int line, const QString& label, const ReceivingLineEntry& entry,
                       QWidget* parent)
        : QWidget(parent)
        , m_entry(entry) {
        setObjectName(QStringLiteral("receiveLine_%1").arg(line));
        m_accepted = new QLineEdit(entry.acceptedText, this);
        m_accepted->setObjectName(texts::acceptedField.arg(line));
        m_accepted->setAccessibleName(label);
        m_bin = new AppComboBox(this);
        m_bin->setObjectName(texts::binField.arg(line));
        // Every line offers the same bins: measuring each choice in each box was most of a
        // long order's build. Both columns share the card's width anyway; the open list shows
        // the choices whole.
        m_bin->setMinimumContentsLength(binContentsLength);
        m_bin->setSizedByChoices(false);
        m_bin->setAccessibleName(texts::targetBin);
        m_rejected = new QLineEdit(entry.rejectedText, this);
        m_rejected->setObjectName(texts::rejectedField.arg(line));
        m_rejected->setAccessibleName(texts::rejectedQuantity);
        m_reason = new QLineEdit(entry.reason, this);
        m_reason->setObjectName(texts::reasonField.arg(line));
        m_reason->setAccessibleName(texts::rejectionReason);
        auto* grid = new QGridLayout(this);
        m_grid = grid;
        grid->setContentsMargins(0, 0, 0, 12);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(4);
        auto* name = new WrappedLabel(label, this);
        name->setTextFormat(Qt::PlainText);
        setTextRole(name, TextRole::LabelMedium);
        // The accepted field's label (name and what remains) takes the whole row, so it wraps
        // only when long.
        grid->addWidget(name, 0, 0, 1, 2);
        addCaption(texts::targetBin, 1, 1, Qt::AlignBottom);
        grid->addWidget(m_accepted, 2, 0);
        grid->addWidget(m_bin, 2, 1);
        addCaption(texts::rejectedQuantity, 4, 0);
        addCaption(texts::rejectionReason, 4, 1);
        grid->addWidget(m_rejected, 5, 0);
        grid->addWidget(m_reason, 5, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);

        connect(m_accepted, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_entry.acceptedText = text;
            edited();
        });
        connect(m_rejected, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_entry.rejectedText = text;
            edited();
        });
        connect(m_reason, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_entry.reason = text;
            edited();
        });
        connect(m_bin, &QComboBox::activated, this, [this](int index) {
            const QString id = m_bin->itemData(index).toString();
            m_entry.binId = id.isEmpty() ? std::nullopt : std::optional(id);
            edited();
        });
    }

    std::function<void(const ReceivingLineEntry&)> onEdited;

    // The bins offered; the chosen one stays chosen when it is among them.
    void offerBins(const QList<BinLocation>& bins, const std::optional<QString>& chosen) {
        m_entry.binId = chosen;
        m_bin->clear();
        for (const BinLocation& bin : bins)
            m_bin->addItem(bin.displayName(), bin.id);
        m_bin->setCurrentIndex(chosen ? m_bin->findData(*chosen) : -1);
    }

    void showErrors(const ReceivingLineErrors& errors) {
        showMessage(0, errors.accepted);
        showMessage(1, errors.bin);
        showMessage(2, errors.rejected);
        showMessage(3, errors.reason);
    }

    QList<QWidget*> fields() const { return {m_accepted, m_bin, m_rejected, m_reason}; }
    void setEditable(bool editable) {
        for (QWidget* field : fields())
            field->setEnabled(editable);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setFont(captionFont());
        painter.setPen(WidgetTheme::of(this).text);
        for (const Caption& caption : m_captions) {
            // Where a label would stand in the caption's room, and how it would draw its text.
            QRect at = caption.room->geometry();
            if (caption.alignment & Qt::AlignBottom) {
                const int height = std::min(at.height(), caption.room->sizeHint().height());
                at = QRect(at.left(), at.bottom() + 1 - height, at.width(), height);
            }
            if (event->rect().intersects(at))
                painter.drawText(at, Qt::AlignLeft | Qt::AlignVCenter, caption.text);
        }
    }

private:
    // The captions are drawn by the line: as labels they were a third of its widgets, each
    // styled, measured and painted on its own, for the same three texts on every line.
    struct Caption {
        QString text;
        QSpacerItem* room = nullptr; // owned by the grid
        Qt::Alignment alignment;
    };

    void addCaption(const QString& text, int row, int column, Qt::Alignment alignment = {}) {
        QSpacerItem* room = captionRoom(text);
        m_grid->addItem(room, row, column, 1, 1, alignment);
        m_captions.append({text, room, alignment});
    }

    // Made with the first message: most lines never show one, and a long order has many.
    void showMessage(int field, const std::optional<QString>& message) {
        QLabel*& label = m_messages[field];
        if (!label && !message)
            return;
        if (!label) {
            label = messageLabel(this);
            m_grid->addWidget(label, field < 2 ? 3 : 6, field % 2);
        }
        label->setText(message.value_or(QString()));
        label->setVisible(message.has_value());
    }

    void edited() {
        if (onEdited)
            onEdited(m_entry);
    }

    ReceivingLineEntry m_entry;
    QLineEdit* m_accepted;
    AppComboBox* m_bin;
    QLineEdit* m_rejected;
    QLineEdit* m_reason;
    QLabel* m_messages[4] = {};
    QGridLayout* m_grid = nullptr;
    QList<Caption> m_captions;
};

ReceiveStockDialog::ReceiveStockDialog(QWidget* anyWidgetInWindow, Inputs inputs, Post postReceipt)
    : CardDialog(anyWidgetInWindow, cardWidth)
    , m_inputs(std::move(inputs))
    , m_post(std::move(postReceipt)) {
    setObjectName(texts::receiveDialog);
    setTitle(texts::receiveTitle);
    m_warehouseId =
        receivingWarehouseFor(m_inputs.order.warehouseId, m_inputs.warehouses).value_or(QString());
    m_offeredBins = receivableBins(m_inputs.bins, m_warehouseId);
    m_entries.reserve(m_inputs.order.items.size());
    m_labels.reserve(m_inputs.order.items.size());
    for (const PurchaseOrderItem& item : m_inputs.order.items) {
        m_entries.append(openingEntry(item));
        m_labels.append(
            receivingLineLabel(m_inputs.productNames.value(item.productId, texts::unknownProduct),
                               m_entries.last().remaining));
    }

    contentLayout()->setSpacing(6);
    contentLayout()->addWidget(captionLabel(texts::targetWarehouse, card()));
    m_warehouse = new AppComboBox(card());
    m_warehouse->setObjectName(texts::warehouseField);
    m_warehouse->setAccessibleName(texts::targetWarehouse);
    for (const WarehouseLocation& warehouse : m_inputs.warehouses)
        m_warehouse->addItem(warehouse.name, warehouse.id);
    m_warehouse->setCurrentIndex(m_warehouse->findData(m_warehouseId));
    connect(m_warehouse, &QComboBox::activated, this,
            [this](int index) { chooseWarehouse(m_warehouse->itemData(index).toString()); });
    contentLayout()->addWidget(m_warehouse);
    contentLayout()->addSpacing(12);

    auto* linesHost = new QWidget;
    m_lines = new QVBoxLayout(linesHost);
    m_lines->setContentsMargins(0, 0, 8, 0);
    m_lines->setSpacing(4);
    m_lines->addStretch();
    m_scroll = new QScrollArea(card());
    m_scroll->setObjectName(QStringLiteral("receiveLines"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(linesHost);
    m_scroll->viewport()->setAutoFillBackground(false);
    linesHost->setAutoFillBackground(false);
    // The lines stay where they are as the host grows below them: a turn of lines repaints only
    // what it adds (mostly out of view), not every line in view and the page under the card.
    linesHost->setAttribute(Qt::WA_StaticContents);
    // Room for the title, the warehouse and the buttons, whatever the window's height.
    const int windowHeight = parentWidget() ? parentWidget()->height() : 800;
    m_scroll->setMaximumHeight(std::max(160, windowHeight - 300));
    m_scroll->setMinimumHeight(std::min(int(m_entries.size()), 2) * 120);
    contentLayout()->addWidget(m_scroll, 1);

    m_cancelButton = new AppButton(
        texts::cancel, [this] { finish(false); }, AppButtonVariant::Text);
    m_cancelButton->setObjectName(texts::cancelButton);
    m_postButton = new AppButton(texts::postReceipt, [this] { post(); });
    m_postButton->setObjectName(texts::postButton);
    addAction(m_cancelButton);
    addAction(m_postButton, true);

    buildLines(firstLines);
    if (m_blocks.size() < m_entries.size())
        QTimer::singleShot(0, this, &ReceiveStockDialog::buildLaterLines);
}

ReceiveStockDialog::~ReceiveStockDialog() = default;

void ReceiveStockDialog::buildLines(int count) {
    const int end = std::min(int(m_entries.size()), int(m_blocks.size()) + count);
    if (end <= int(m_blocks.size()))
        return;
    // The lines of one turn arrive in one hidden widget: a line shown on its own in the open
    // dialog would lay out every line before it and the window again. The widget is made in
    // the lines' host it stays in: made elsewhere and moved in, every line would be restyled
    // whole, each bin box making its list of choices for it.
    QWidget* host = m_scroll->widget();
    auto* batch = new QWidget(host);
    batch->setAutoFillBackground(false);
    auto* batchLines = new QVBoxLayout(batch);
    batchLines->setContentsMargins(0, 0, 0, 0);
    batchLines->setSpacing(m_lines->spacing());
    for (int line = int(m_blocks.size()); line < end; ++line) {
        auto* block = new ReceivingLineBlock(line, m_labels[line], m_entries[line], batch);
        block->offerBins(m_offeredBins, m_entries[line].binId);
        block->onEdited = [this, line](const ReceivingLineEntry& entry) {
            entryEdited(line, entry);
        };
        block->setEditable(!m_busy);
        batchLines->addWidget(block);
        m_blocks.append(block);
        if (m_checked)
            showErrors(line);
    }
    m_lines->insertWidget(m_lines->count() - 1, batch);
    if (!host->isVisible())
        return; // laid out with the dialog when it shows
    // A batch shown in the open dialog is laid out at once in the lines' host, which the scroll
    // area sizes to its lines only later: until then the host takes the batch's height as its
    // least, so that the lines before it keep theirs instead of being squeezed for a frame and
    // laid out again (every line of a long order, every turn).
    const QMargins margins = m_lines->contentsMargins();
    const int width = host->width() - margins.left() - margins.right();
    const int batchHeight =
        batch->hasHeightForWidth() ? batch->heightForWidth(width) : batch->sizeHint().height();
    host->setMinimumHeight(host->height() + m_lines->spacing() + batchHeight);
    batch->show();
    host->setMinimumHeight(0);
}

void ReceiveStockDialog::buildLaterLines() {
    if (isFinished())
        return;
    buildLines(linesPerTurn);
    if (m_blocks.size() < m_entries.size())
        QTimer::singleShot(0, this, &ReceiveStockDialog::buildLaterLines);
}

void ReceiveStockDialog::buildAllLines() {
    buildLines(int(m_entries.size()));
}

void ReceiveStockDialog::chooseWarehouse(const QString& warehouseId) {
    if (warehouseId == m_warehouseId)
        return;
    m_warehouseId = warehouseId;
    m_offeredBins = receivableBins(m_inputs.bins, m_warehouseId);
    // A bin of the previous warehouse would book the goods there: every line chooses again.
    for (ReceivingLineEntry& entry : m_entries)
        entry.binId.reset();
    for (int line = 0; line < int(m_blocks.size()); ++line) {
        m_blocks[line]->offerBins(m_offeredBins, std::nullopt);
        if (m_checked)
            showErrors(line);
    }
}

void ReceiveStockDialog::entryEdited(int line, const ReceivingLineEntry& entry) {
    m_entries[line] = entry;
    if (m_checked)
        showErrors(line);
}

void ReceiveStockDialog::showErrors(int line) {
    if (line < m_blocks.size())
        m_blocks[line]->showErrors(checkReceivingLine(m_entries[line]));
}

void ReceiveStockDialog::post() {
    if (m_busy)
        return;
    m_checked = true;
    int firstFailing = -1;
    for (int line = 0; line < int(m_entries.size()); ++line) {
        if (firstFailing < 0 && !checkReceivingLine(m_entries[line]).passes())
            firstFailing = line;
    }
    for (int line = 0; line < int(m_blocks.size()); ++line)
        showErrors(line);
    if (firstFailing >= 0) {
        buildLines(firstFailing + 1 - int(m_blocks.size()));
        m_scroll->ensureWidgetVisible(m_blocks[firstFailing]);
        return;
    }
    ReceiptSubmission receipt = submission();
    runPost(std::move(receipt));
}

ReceiptSubmission ReceiveStockDialog::submission() const {
    ReceiptSubmission receipt{.purchaseOrderId = m_inputs.order.id, .warehouseId = m_warehouseId};
    for (const ReceivingLineEntry& entry : m_entries) {
        receipt.accepted.append(enteredQuantity(entry.acceptedText));
        receipt.binIds.append(entry.binId.value_or(QString()));
        receipt.rejected.append(enteredQuantity(entry.rejectedText));
        const QString reason = entry.reason.trimmed();
        receipt.reasons.append(reason.isEmpty() ? std::nullopt : std::optional(reason));
    }
    return receipt;
}

QCoro::Task<> ReceiveStockDialog::runPost(ReceiptSubmission receipt) {
    QPointer<ReceiveStockDialog> self(this);
    QPointer<QWidget> window(parentWidget());
    setBusy(true);
    GoodsReceiptOutcome outcome = GoodsReceiptOutcome::failed;
    try {
        if (m_post)
            outcome = co_await m_post(std::move(receipt));
    } catch (...) {
        outcome = GoodsReceiptOutcome::failed;
    }
    if (!self || isFinished())
        co_return;
    setBusy(false);
    switch (outcome) {
    case GoodsReceiptOutcome::posted:
        showAppSnackBar(window, texts::receiptPosted);
        finish(true);
        break;
    case GoodsReceiptOutcome::draftQueued:
        showAppSnackBar(window, texts::draftQueued, SnackKind::Warning);
        finish(true);
        break;
    case GoodsReceiptOutcome::draftQueuedUnconfirmed:
        showAppSnackBar(window, texts::draftQueuedUnconfirmed, SnackKind::Warning);
        finish(true);
        break;
    case GoodsReceiptOutcome::failed:
        showAppSnackBar(window, texts::receiptFailed, SnackKind::Error);
        break;
    }
}

void ReceiveStockDialog::setBusy(bool busy) {
    m_busy = busy;
    m_postButton->setLoading(busy);
    m_cancelButton->setEnabled(!busy);
    m_warehouse->setEnabled(!busy);
    for (ReceivingLineBlock* block : m_blocks)
        block->setEditable(!busy);
}

QList<QWidget*> ReceiveStockDialog::tabStops() const {
    QList<QWidget*> stops{m_warehouse};
    stops.reserve(m_blocks.size() * 4 + 3);
    for (ReceivingLineBlock* block : m_blocks)
        stops.append(block->fields());
    stops.append(m_cancelButton);
    stops.append(m_postButton);
    return stops;
}

bool ReceiveStockDialog::focusNextPrevChild(bool next) {
    // Lines arrive after the buttons exist, so the window's focus chain has them last; Tab
    // follows the form's order instead.
    QList<QWidget*> stops = tabStops();
    stops.removeIf([](QWidget* stop) { return !stop->isEnabled(); });
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype target =
        at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget* stop = stops[target];
    if (m_scroll->widget()->isAncestorOf(stop))
        m_scroll->ensureWidgetVisible(stop);
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ReceiveStockDialog::keyPressEvent(QKeyEvent* event) {
    // While the receipt is on its way the dialog stays, so its answer has somewhere to show.
    if (m_busy && event->key() == Qt::Key_Escape)
        return;
    CardDialog::keyPressEvent(event);
}

void ReceiveStockDialog::mousePressEvent(QMouseEvent* event) {
    if (m_busy)
        return;
    CardDialog::mousePressEvent(event);
}

} // namespace kiv
