/*
 * Shows the units of measure as a list with fixed columns and edits them in a dialog. Drawing runs
 * one way: render() reads the provider's state and rebuilds the whole list, and a change of that
 * state calls it again. A row's buttons carry a copy of their unit through runAction() to the
 * dialog or to the deletion. Saving and deleting go through the provider's notifier and leave the
 * rows to the next render(). The dialog's fields and its chosen base unit sit in a UnitForm shared
 * by the dialog's handlers.
 */
#include "features/catalog/presentation/units/UnitsScreen.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/LabelledComboBox.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/RetireWidget.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppComboBox.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/CardDialog.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/UnitNotifier.h"
#include "features/catalog/presentation/units/UnitConversion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace kiv {

namespace {

constexpr int actionsWidth = 88;

// Lays the four columns of the list out in one row.
QHBoxLayout* columnsRow(QWidget* unit, QWidget* group, QWidget* conversion, QWidget* actions,
                        QWidget* row) {
    // The header and the rows are both laid out here, which keeps their columns in line: margins,
    // gaps and the actions width are fixed, and the rest is split 3:2:3. A row 956 wide loses 32
    // to margins, 36 to gaps and 88 to the actions, and the remaining 800 becomes 300, 200 and
    // 300.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(12);
    layout->addWidget(unit, 3);
    layout->addWidget(group, 2);
    layout->addWidget(conversion, 3);
    actions->setFixedWidth(actionsWidth);
    layout->addWidget(actions);
    return layout;
}

const QColor dangerRed(0xEF, 0x44, 0x44);

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(WidgetTheme::font(TextRole::BodyMedium, 700));
    return label;
}

QToolButton* iconButton(const QString& icon, const QString& tip, const QString& name,
                        const QColor& color, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Tinted, since the plain glyph is black and would vanish on the dark theme.
    button->setIcon(AppIcon::twoTone(AppIcon::named(icon), {19, 19}, color,
                                     WidgetTheme::of(parent).mutedText,
                                     button->devicePixelRatioF()));
    button->setIconSize({19, 19});
    button->setToolTip(tip);
    // The button has an icon and no text, so the tip also serves as the name a screen reader
    // speaks.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The dialog's form and the choices it rebuilds from.
struct UnitForm {
    QList<UnitOfMeasure> units; // as the dialog opened
    FormTextField* name = nullptr;
    FormTextField* abbreviation = nullptr;
    QComboBox* group = nullptr;
    QCheckBox* isBase = nullptr;
    QWidget* baseRows = nullptr;
    LabelledComboBox* baseField = nullptr;
    QComboBox* base = nullptr;
    FormTextField* factor = nullptr;
    // Id of the base unit that Save will store. It is kept apart from the combo, which
    // refreshBase() empties and refills, and it is empty when the group has no base unit.
    QString chosenBase;

    // The base choices for the chosen group; an empty or unknown choice falls to the first.
    void refreshBase() {
        // Needs the group combo filled and the check box set beforehand: the group's text picks
        // the candidates, and the check box decides whether the base rows show.
        const QList<UnitOfMeasure> candidates = baseUnitCandidates(units, group->currentText());
        bool known = false;
        base->clear();
        for (const UnitOfMeasure& unit : candidates) {
            base->addItem(QStringLiteral("%1 (%2)").arg(unit.name, unit.abbreviation), unit.id);
            known = known || unit.id == chosenBase;
        }
        // Without candidates the id becomes empty and findData() gives -1, which leaves the combo
        // with nothing selected. Save then refuses the form until a group with a base unit is
        // chosen or the unit is made a base itself.
        if (!known)
            chosenBase = candidates.isEmpty() ? QString() : candidates.first().id;
        base->setCurrentIndex(base->findData(chosenBase));
        baseRows->setVisible(!isBase->isChecked());
    }
};

} // namespace

UnitsScreen::UnitsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(QStringLiteral("UnitsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* add = addButton(
        QStringLiteral("New Unit"), QStringLiteral("newUnitButton"), [this] { showUnitDialog(); },
        this);
    add->setButtonWidth(140);
    // Every unit is listed at once, held in memory: no pager and no load to wait for.
    m_frame = new ListPageFrame(ListPageNames::withPrefix(QStringLiteral("units")),
                                QStringLiteral("Units of Measure"), add, this, ListPagePager::None);
    m_frame->subtitle()->setText(QStringLiteral("Maintain base units and the conversions used by "
                                                "catalog, purchasing, and inventory."));
    column->addWidget(m_frame);

    auto* empty = new QLabel(QStringLiteral("No units defined."), m_frame);
    empty->setObjectName(QStringLiteral("unitsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_frame->setEmptyView(empty);
    auto* scroll = new QScrollArea(m_frame);
    scroll->setObjectName(QStringLiteral("unitsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget() below hands it to the scroll area, which owns
    // it from then on.
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    scroll->setWidget(m_rows);
    m_frame->setBody(scroll);

    // The listener covers later changes, the direct call draws the state as it is now. Both come
    // last because render() uses m_frame and m_rowsLayout.
    container.listen(unitProvider, this, [this] { render(); });
    render();
}

void UnitsScreen::render() {
    const QList<UnitOfMeasure> units = m_container.read(unitProvider).units;
    m_frame->show(listPageViewFor(false, false, int(units.size()), int(units.size())));
    // A row's own button may be running the click that rebuilt the list.
    clearLayoutLater(m_rowsLayout);
    // Left only after the old rows are cleared, so deleting the last unit does not leave its row
    // behind the empty view.
    if (units.isEmpty())
        return;
    const WidgetTheme theme = WidgetTheme::of(this);

    auto* head = new QWidget(m_rows);
    head->setObjectName(QStringLiteral("unitHeader"));
    head->setFixedHeight(48);
    QColor tint = theme.primary;
    tint.setAlphaF(0.05);
    head->setAutoFillBackground(true);
    QPalette palette = head->palette();
    palette.setColor(QPalette::Window, tint);
    head->setPalette(palette);
    columnsRow(boldLabel(QStringLiteral("Unit"), head), boldLabel(QStringLiteral("Group"), head),
               boldLabel(QStringLiteral("Conversion"), head),
               boldLabel(QStringLiteral("Actions"), head), head);
    m_rowsLayout->addWidget(head);

    QColor divider = theme.divider;
    divider.setAlphaF(0.55);
    for (int i = 0; i < units.size(); ++i) {
        const UnitOfMeasure& unit = units.at(i);
        auto* row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("unitRow_") + unit.id);
        row->setMinimumHeight(52);
        auto* name = new QWidget(row);
        auto* nameRow = new QHBoxLayout(name);
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->setSpacing(10);
        auto* icon = new QLabel(name);
        icon->setPixmap(AppIcon::tinted(AppIcon::named(QStringLiteral("straighten")), {19, 19},
                                        theme.primary, icon->devicePixelRatioF()));
        nameRow->addWidget(icon);
        auto* nameText = new QLabel(QStringLiteral("%1 (%2)").arg(unit.name, unit.abbreviation));
        // Names, abbreviations and groups are data. A label left to detect the format itself would
        // render a name such as "<b>box</b>" as markup instead of showing it as typed.
        nameText->setTextFormat(Qt::PlainText);
        // An explicit minimum replaces the one taken from the text, so a long name can be squeezed
        // instead of widening its column and pushing this row out of line with the header.
        nameText->setMinimumWidth(40);
        nameRow->addWidget(nameText, 1);
        auto* group = new QLabel(unit.measurementGroup, row);
        group->setTextFormat(Qt::PlainText);
        auto* conversion = new QLabel(unitConversionText(unit, units), row);
        conversion->setObjectName(QStringLiteral("unitConversion"));
        conversion->setTextFormat(Qt::PlainText);
        auto* actions = new QWidget(row);
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        auto* edit = iconButton(QStringLiteral("edit"), QStringLiteral("Edit unit"),
                                QStringLiteral("editUnitButton"), theme.text, actions);
        // The unit is captured by value: the list it comes from is local to this call and gone by
        // the time the button is clicked.
        connect(edit, &QToolButton::clicked, this,
                [this, unit] { runAction(unit, UnitAction::Edit); });
        auto* remove = iconButton(QStringLiteral("delete"), QStringLiteral("Delete unit"),
                                  QStringLiteral("deleteUnitButton"), dangerRed, actions);
        connect(remove, &QToolButton::clicked, this,
                [this, unit] { runAction(unit, UnitAction::Delete); });
        actionRow->addWidget(edit);
        actionRow->addWidget(remove);
        columnsRow(name, group, conversion, actions, row);
        m_rowsLayout->addWidget(row);
        // Lines go between rows only, so three units get two of them.
        if (i + 1 < units.size()) {
            auto* line = new QFrame(m_rows);
            line->setFixedHeight(1);
            // HexArgb keeps the alpha set above in the colour's text; the default form of name()
            // would drop it and draw the line solid.
            line->setStyleSheet(
                QStringLiteral("background: %1;").arg(divider.name(QColor::HexArgb)));
            m_rowsLayout->addWidget(line);
        }
    }
    // Takes up the spare height, so a short list stays packed at the top instead of spreading its
    // rows over the page.
    m_rowsLayout->addStretch(1);
}

void UnitsScreen::runAction(const UnitOfMeasure& unit, UnitAction action) {
    switch (action) {
    case UnitAction::Edit:
        showUnitDialog(unit);
        break;
    case UnitAction::Delete:
        deleteUnit(unit);
        break;
    }
}

// The notifier decides whether the unit may go, and its answer only picks the message here. The
// list is redrawn through the listener set up in the constructor.
void UnitsScreen::deleteUnit(const UnitOfMeasure& unit) {
    if (unitProvider.notifier(m_container).deleteUnit(unit.id))
        showAppSnackBar(this, QStringLiteral("%1 deleted.").arg(unit.name));
    else
        showAppSnackBar(
            this, QStringLiteral("%1 is a base unit used by other conversions.").arg(unit.name),
            SnackKind::Warning);
}

// Serves adding and editing alike: without a unit the fields start from a default UnitOfMeasure
// and Save makes a new id, with one they start from its values and Save keeps its id. The order of
// the steps matters: the fields are built and given their start values first, then refreshBase()
// fills the base choices, and only then are the signals connected.
void UnitsScreen::showUnitDialog(const std::optional<UnitOfMeasure>& unit) {
    auto* dialog = new CardDialog(this, 520);
    dialog->setObjectName(QStringLiteral("unitDialog"));
    dialog->contentLayout()->setSpacing(14);
    dialog->setTitle(unit ? QStringLiteral("Edit Unit") : QStringLiteral("Add Unit"));
    // Each handler below holds a share, so the form lives as long as they do and not just until
    // this function returns. The widget pointers inside it own nothing.
    auto form = std::make_shared<UnitForm>();
    form->units = m_container.read(unitProvider).units;
    const UnitOfMeasure start = unit.value_or(UnitOfMeasure{});
    form->chosenBase = start.baseUnitId;

    form->name =
        new FormTextField(QStringLiteral("Unit name"), QStringLiteral("unitName"), start.name);
    form->abbreviation = new FormTextField(QStringLiteral("Abbreviation"),
                                           QStringLiteral("unitAbbreviation"), start.abbreviation);
    form->abbreviation->setFixedWidth(130);
    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    first->addWidget(form->name, 1);
    first->addWidget(form->abbreviation);
    dialog->contentLayout()->addLayout(first);

    auto* groupField =
        new LabelledComboBox(QStringLiteral("unitGroup"), QStringLiteral("Measurement group"));
    form->group = groupField->combo();
    form->group->addItems(unitMeasurementGroups());
    const int groupIndex = form->group->findText(start.measurementGroup);
    // A new unit starts at the first group. So does an edited one whose stored group is not among
    // the choices, where findText() gives -1.
    form->group->setCurrentIndex(unit && groupIndex >= 0 ? groupIndex : 0);
    dialog->contentLayout()->addWidget(groupField);

    form->isBase = new QCheckBox(QStringLiteral("This is the base unit"));
    form->isBase->setObjectName(QStringLiteral("unitIsBase"));
    // The very first unit is offered as a base unit, since there is no other unit it could convert
    // to.
    form->isBase->setChecked(unit ? unit->isBaseUnit() : form->units.isEmpty());
    dialog->contentLayout()->addWidget(withFieldNote(
        form->isBase, QStringLiteral("All conversions in this group resolve to this unit.")));

    form->baseRows = new QWidget;
    auto* baseColumn = new QVBoxLayout(form->baseRows);
    baseColumn->setContentsMargins(0, 0, 0, 0);
    baseColumn->setSpacing(14);
    form->baseField = new LabelledComboBox(QStringLiteral("unitBase"), QStringLiteral("Base unit"),
                                           form->baseRows);
    form->base = form->baseField->combo();
    baseColumn->addWidget(form->baseField);
    // A base unit equals one of itself, so if the box is unchecked later the field starts from 1
    // rather than from the stored factor.
    const bool startsAtOne = !unit || unit->isBaseUnit();
    form->factor = new FormTextField(
        QStringLiteral("Equivalent base units"), QStringLiteral("unitFactor"),
        startsAtOne ? QStringLiteral("1") : unitFactorFieldText(unit->conversionFactor));
    // This only steers on-screen keyboards and does not limit what can be typed, so the text is
    // still parsed and checked on Save.
    form->factor->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    baseColumn->addWidget(form->factor);
    dialog->contentLayout()->addWidget(form->baseRows);
    // Called once the base rows are in the dialog's layout, because showing a widget that has no
    // parent would open it as a window of its own.
    form->refreshBase();

    // Connected after the start values are set; earlier, selecting the edited unit's group would
    // have cleared its stored base. When the user changes the group the old base no longer fits,
    // so the choice is emptied and refreshBase() takes the first base unit of the new group.
    connect(form->group, &QComboBox::currentIndexChanged, dialog, [form] {
        form->chosenBase.clear();
        form->refreshBase();
    });
    connect(form->isBase, &QCheckBox::toggled, dialog, [form] { form->refreshBase(); });
    // activated() fires on the user's choice only. currentIndexChanged() would also fire while
    // refreshBase() clears and refills the combo, and would overwrite the choice being restored.
    connect(form->base, &QComboBox::activated, dialog,
            [form](int index) { form->chosenBase = form->base->itemData(index).toString(); });

    auto* cancel = new AppButton(
        QStringLiteral("Cancel"), [dialog] { dialog->finish(false); }, AppButtonVariant::Text,
        AppButtonSize::Small);
    cancel->setObjectName(QStringLiteral("unitCancelButton"));
    auto* save = new AppButton(
        unit ? QStringLiteral("Save Changes") : QStringLiteral("Add Unit"),
        [this, dialog, form, unit] {
            bool ok = requireTrimmed(form->name);
            // The check stands before "&& ok" so that it runs even when the name has failed, and
            // both fields are checked in one try.
            ok = requireTrimmed(form->abbreviation) && ok;
            const bool isBase = form->isBase->isChecked();
            // A base unit keeps this 1.0, and the hidden base and factor fields are not checked
            // for it. Otherwise the parsed value replaces it, and an empty result clears ok, so
            // the factor is known to hold a value where it is read below.
            std::optional<double> factor = 1.0;
            if (!isBase) {
                const bool hasBase = !form->chosenBase.isEmpty();
                form->baseField->setError(hasBase ? QString()
                                                  : QStringLiteral("Select a base unit"));
                factor = parseUnitFactor(form->factor->text());
                form->factor->setError(factor ? QString()
                                              : QStringLiteral("Enter a value greater than zero"));
                ok = ok && hasBase && factor;
            }
            if (!ok)
                return;
            UnitOfMeasure saved;
            // An edited unit keeps its id because other units refer to it through their
            // baseUnitId. A new one is named after the current time in milliseconds, as in
            // "unit-1700000000000".
            saved.id = unit ? unit->id
                            : QStringLiteral("unit-") +
                                  QString::number(QDateTime::currentMSecsSinceEpoch());
            // A base unit is stored as its own base, so the id has to be settled first.
            saved.baseUnitId = isBase ? saved.id : form->chosenBase;
            saved.name = form->name->text().trimmed();
            saved.abbreviation = form->abbreviation->text().trimmed();
            saved.measurementGroup = form->group->currentText();
            saved.conversionFactor = *factor;
            UnitNotifier& notifier = unitProvider.notifier(m_container);
            if (unit)
                notifier.updateUnit(saved);
            else
                notifier.addUnit(saved);
            dialog->finish(true);
            showAppSnackBar(this, QStringLiteral("%1 saved.").arg(saved.name));
        },
        AppButtonVariant::Primary, AppButtonSize::Small);
    save->setObjectName(QStringLiteral("unitSaveButton"));
    dialog->addAction(cancel);
    dialog->addAction(save, true);
    dialog->open();
    form->name->editor()->setFocus();
}

} // namespace kiv
