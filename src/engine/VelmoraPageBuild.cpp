// Building the trial page's controls: texts, defaults and saved values.

#include "engine/ApplyTexts.h"
#include "engine/EngineTexts.h"
#include "engine/ListingRules.h"
#include "engine/VelmoraPage.h"
#include "state/AppState.h"
#include "ui/ColumnScroller.h"
#include "ui/FieldWidth.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Digits of the largest value each kind of field is made to show whole.
const int kPageDigits = 4;  // page numbers and the page limit: "1000"
// With five digits, "1000" fits in the copies and applicants fields with room to spare.
const int kCountDigits = 5; // copies and applicants limits
const int kPriceDigits = 6; // prices up to 100000

// Every control is made in the widget it stays in: under the application
// style sheet a later move would restyle it a second time.
QLineEdit *numberField(QWidget *parent, const QString &value, const char *name, int digits)
{
    // The field gets an object name, and its width is fitted to the given number of digits; for
    // example, kPriceDigits makes "100000" show whole.
    auto *field = new QLineEdit(value, parent);
    field->setObjectName(QString::fromLatin1(name));
    ui::fitNumberField(field, digits);
    return field;
}

QCheckBox *checkBox(QWidget *parent, const QString &label, const char *name)
{
    auto *box = new QCheckBox(label, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Texts that change or run long wrap instead of widening the window.
QLabel *wrappingLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Widgets are added in the order given, followed by a trailing stretch, so each row packs to the
// left instead of spreading across the group.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return layout;
}

} // namespace

QLineEdit *VelmoraPage::addKeywordRow(QWidget *group, QBoxLayout *stack, const QString &label,
                                      ConfigSk::Key key, const QString &hint)
{
    // The field starts with the saved text of its key and is named after that key. The caller
    // connects textChanged only after this returns, so filling the field here writes nothing back
    // to the file.
    auto *field = new QLineEdit(ConfigSk::instance()->text(key), group);
    field->setObjectName(ConfigSk::keyName(key));
    stack->addLayout(row({new QLabel(label, group), field, wrappingLabel(group, hint)}));
    return field;
}

QGroupBox *VelmoraPage::buildFilterGroup()
{
    // Each optional row is built only when its switch is on. A pointer for a row that is not built
    // stays null, and the filters and keyword getters check for that.
    auto *group = new QGroupBox(QStringLiteral("申请高级设置"), this);
    auto *stack = new QVBoxLayout(group);
    // The hint starts with a font tag, so QLabel shows it as red rich text.
    const QString hint = QStringLiteral("<font color='red'>多个关键字以*隔开");
    // The ID exclusion row depends on the DaoruExcel switch, not on a keyword switch of its own.
    if (state::settings()->switchOn(ConfigSk::DaoruExcel)) {
        m_paiIdEdit = addKeywordRow(group, stack, QStringLiteral("申请时排除的ID:"),
                                    ConfigSk::ShowKeywordPaiidStr, hint);
        connect(m_paiIdEdit, &QLineEdit::textChanged, this, &VelmoraPage::slotPaiChuChangedId);
    }
    if (state::settings()->switchOn(ConfigSk::ShowKeywordPai)) {
        m_paiEdit = addKeywordRow(group, stack, QStringLiteral("申请时排除的关键字:"),
                                  ConfigSk::ShowKeywordPaiStr, hint);
        connect(m_paiEdit, &QLineEdit::textChanged, this, &VelmoraPage::slotPaiChuChanged);
    }
    if (state::settings()->switchOn(ConfigSk::ShowKeywordZhi)) {
        m_zhiEdit =
            addKeywordRow(group, stack, QStringLiteral("只申请关键字的商品:"), ConfigSk::ShowKeywordZhiStr,
                          QStringLiteral("<font color='red'>多个关键字以*隔开，如为空则申请所有"));
        connect(m_zhiEdit, &QLineEdit::textChanged, this, &VelmoraPage::slotZhiShenChanged);
    }
    if (state::settings()->switchOn(ConfigSk::ShowKeywordPrice)) {
        m_priceLowEdit = numberField(group, QStringLiteral("0"), "priceLow", kPriceDigits);
        // The low field accepts 0 to 100000 and the high field 1 to 100000, with defaults 0 and
        // 10000. The validators do not make low less than high; slotStartShenQing rejects that
        // case when a run starts.
        m_priceLowEdit->setValidator(new QIntValidator(0, 100000, m_priceLowEdit));
        m_priceHighEdit = numberField(group, QStringLiteral("10000"), "priceHigh", kPriceDigits);
        m_priceHighEdit->setValidator(new QIntValidator(1, 100000, m_priceHighEdit));
        stack->addLayout(row({new QLabel(QStringLiteral("只申请价格区段的商品:"), group), m_priceLowEdit,
                              new QLabel(QStringLiteral("到"), group), m_priceHighEdit}));
    }

    // The detect row is added even when it stays empty.
    auto *detectRow = new QHBoxLayout;
    if (state::settings()->switchOn(ConfigSk::ShowEnumall)) {
        m_afterAllBox = checkBox(group, QStringLiteral("申请所有商品后自动检测最新商品"), "afterAllBox");
        m_onlyNewBox = checkBox(group, QStringLiteral("只检测最新商品"), "onlyNewBox");
        for (QCheckBox *box : {m_afterAllBox, m_onlyNewBox}) {
            detectRow->addWidget(box, 1);
        }
        // Both boxes start unticked, and each slot unticks the other box when its own box is
        // ticked.
        connect(m_afterAllBox, &QCheckBox::stateChanged, this, &VelmoraPage::slotHouTaiJianCe);
        connect(m_onlyNewBox, &QCheckBox::stateChanged, this, &VelmoraPage::slotHouzhijiance_new);
    }
    stack->addLayout(detectRow);

    // The progress labels start at a count of 0 and are overwritten by the run through the
    // setters.
    m_pageTotalLabel = new QLabel(engine::texts::pageTotal().arg(0), group);
    m_currentPageLabel = new QLabel(engine::texts::currentPage().arg(0), group);
    m_currentProductLabel = wrappingLabel(group, engine::texts::currentProduct());
    m_pageTotalLabel->setObjectName(QStringLiteral("pageTotalLabel"));
    m_currentPageLabel->setObjectName(QStringLiteral("currentPageLabel"));
    m_currentProductLabel->setObjectName(QStringLiteral("currentProductLabel"));
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_pageTotalLabel, 1);
    progressRow->addWidget(m_currentPageLabel, 1);
    // The product text gets five times the width of each page label because it holds the longest,
    // changing text.
    progressRow->addWidget(m_currentProductLabel, 5);
    stack->addLayout(progressRow);
    return group;
}

QWidget *VelmoraPage::buildRightColumn()
{
    // The five groups are taller than the window's 700 pixels leave for the
    // page: they scroll instead of stretching the window past small screens.
    // The column is made inside the scroll area, where it stays, so it is
    // styled once.
    auto *scroll = ui::newColumnScroller(this, QStringLiteral("rightColumn"));

    // The column is a child of the viewport and carries no margins of its own, so the group boxes
    // line up with the scroll area's edges.
    auto *column = new QWidget(scroll->viewport());
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildStatusGroup(column));
    layout->addWidget(buildRangeGroup(column));
    layout->addWidget(buildDirectoryGroup(column));
    layout->addWidget(buildCategoryGroup(column));
    layout->addWidget(buildSortGroup(column));
    layout->addStretch();

    scroll->setWidget(column);
    // Minimum width is the column's minimum plus the vertical scroll bar's width, so a visible bar
    // never covers the groups and no horizontal scrolling is needed.
    scroll->setMinimumWidth(column->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

QGroupBox *VelmoraPage::buildStatusGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("当前申请状态"), parent);
    // The status label starts with the "nothing applied" text and is updated through
    // setApplyStatusText.
    m_applyStatusLabel = new QLabel(engine::texts::nothingApplied(), group);
    m_applyStatusLabel->setObjectName(QStringLiteral("applyStatusLabel"));
    m_applyStatusLabel->setAlignment(Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_applyStatusLabel);
    return group;
}

QGroupBox *VelmoraPage::buildRangeGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("过滤申请"), parent);
    // Both page fields start at 1, all three limits default to 1000, and each limit box starts
    // unticked.
    const QString thousand = QStringLiteral("1000");
    m_fromPageEdit = numberField(group, QStringLiteral("1"), "fromPage", kPageDigits);
    m_toPageEdit = numberField(group, QStringLiteral("1"), "toPage", kPageDigits);
    m_pageLimitBox = checkBox(group, QStringLiteral("只采集前"), "pageLimitBox");
    m_pageLimitEdit = numberField(group, thousand, "pageLimit", kPageDigits);
    m_copiesBox = checkBox(group, QStringLiteral("只保留份数"), "copiesBox");
    m_copiesEdit = numberField(group, thousand, "copiesLimit", kCountDigits);
    m_applicantsBox = checkBox(group, QStringLiteral("只保留人数"), "applicantsBox");
    m_applicantsEdit = numberField(group, thousand, "applicantsLimit", kCountDigits);

    auto *layout = new QVBoxLayout(group);
    layout->addLayout(row({new QLabel(QStringLiteral("从第"), group), m_fromPageEdit,
                           new QLabel(QStringLiteral("页到"), group), m_toPageEdit,
                           new QLabel(QStringLiteral("页"), group)}));
    layout->addLayout(row({m_pageLimitBox, m_pageLimitEdit, new QLabel(QStringLiteral("页商品"), group)}));
    layout->addLayout(row({m_copiesBox, m_copiesEdit, new QLabel(QStringLiteral("以上商品"), group)}));
    layout->addLayout(
        row({m_applicantsBox, m_applicantsEdit, new QLabel(QStringLiteral("以下商品"), group)}));
    return group;
}

QGroupBox *VelmoraPage::buildDirectoryGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("目录"), parent);
    auto *grid = new QGridLayout(group);
    // The radio matching the saved directory type starts checked.
    const int selected = ConfigSk::instance()->dirType();
    for (int dir = 0; dir < engine::kDirectoryCount; ++dir) {
        m_dirRadios[dir] = new QRadioButton(engine::directoryRadioText(dir), group);
        m_dirRadios[dir]->setObjectName(QStringLiteral("dirRadio%1").arg(dir));
        // There is no QButtonGroup here: the radios share the group box as parent, so Qt's
        // auto-exclusivity keeps one checked, and slotDirRadioClick tells them apart by sender().
        m_dirRadios[dir]->setChecked(dir == selected);
        connect(m_dirRadios[dir], &QRadioButton::clicked, this, &VelmoraPage::slotDirRadioClick);
        // Two per row: for example, dir 3 goes to grid row 1, column 1.
        grid->addWidget(m_dirRadios[dir], dir / 2, dir % 2);
    }
    return group;
}

QGroupBox *VelmoraPage::buildCategoryGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("分类"), parent);
    auto *grid = new QGridLayout(group);
    m_categoryGroup = new QButtonGroup(group);
    // Each category radio's button id equals its index, which is the id that slotFenLeiClick
    // passes to categoryPath.
    for (int id = 0; id < engine::kCategoryCount; ++id) {
        auto *radio = new QRadioButton(engine::categoryRadioText(id), group);
        radio->setObjectName(QStringLiteral("categoryRadio%1").arg(id));
        m_categoryGroup->addButton(radio, id);
        grid->addWidget(radio, id / 2, id % 2);
    }
    // Checking button 0 in code does not emit idClicked, so m_fenleistr keeps the directory path
    // until the user clicks a category.
    m_categoryGroup->button(0)->setChecked(true);
    connect(m_categoryGroup, &QButtonGroup::idClicked, this, &VelmoraPage::slotFenLeiClick);
    return group;
}

QGroupBox *VelmoraPage::buildSortGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("排序方式"), parent);
    auto *layout = new QVBoxLayout(group);
    m_sortGroup = new QButtonGroup(group);
    for (int id = 0; id < engine::kSortCount; ++id) {
        auto *radio = new QRadioButton(group);
        radio->setObjectName(QStringLiteral("sortRadio%1").arg(id));
        m_sortGroup->addButton(radio, id);
        // Each sort row is a radio with no text beside a combo. Only combo 0 starts enabled,
        // matching radio 0, which starts checked.
        m_sortCombos[id] = new QComboBox(group);
        m_sortCombos[id]->setObjectName(QStringLiteral("sortCombo%1").arg(id));
        // Items are added before the connect below, so filling the combo (which moves its index
        // from -1 to 0) does not call slotPaixuComobo.
        m_sortCombos[id]->addItems(engine::sortComboItems(id));
        m_sortCombos[id]->setEnabled(id == 0);
        // QOverload picks the int overload of currentIndexChanged.
        connect(m_sortCombos[id], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VelmoraPage::slotPaixuComobo);
        auto *line = new QHBoxLayout;
        line->addWidget(radio, 1);
        line->addWidget(m_sortCombos[id], 12);
        layout->addLayout(line);
    }
    // As with the categories, this check emits nothing, so m_paixu_type and m_shouyeurl stay empty
    // until a sort radio or combo is used.
    m_sortGroup->button(0)->setChecked(true);
    connect(m_sortGroup, &QButtonGroup::idClicked, this, &VelmoraPage::slotPaixuRadioClick);
    return group;
}
