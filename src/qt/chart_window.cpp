/*
 * Lets the user filter, configure, inspect and export a chart, and keeps it in step with the
 * document. The controls are read into rows_ and request_; rebuild then takes a snapshot of the
 * document, builds a picture at the view's size and fills the statistics from that same snapshot.
 * Hovering, clicking, choosing and exporting work on the picture on show, not on a fresh one.
 * While the window is hidden, filter and request still change but nothing is drawn until it is
 * shown.
 */
#include "qt/chart_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/chart_actions.h"
#include "editor/chart_session.h"
#include "editor/commands.h"
#include "editor/window_place.h"
#include "qt/chart_painter.h"
#include "qt/chart_view.h"
#include "qt/filter_boxes.h"

namespace varn {
namespace {

// The length is passed along because a string_view need not end in a null.
QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString caption(std::string_view name) {
    return q(chartCaption(name));
}

// The number fields' list, or the divisors' with "（割らない）" first.
void fillFields(QComboBox& box, bool divisor) {
    // The extra first entry moves every field down by one in a divisor's list; readControls takes
    // the 1 off again.
    if (divisor) box.addItem(q(kChartNoDivisor));
    for (const FieldDef* def : chartNumberFields()) box.addItem(q(def->label));
    box.setMaxVisibleItems(24);
}

// Fields are matched by address, so def must come from the same list; null or an unlisted field
// gives the first entry.
int fieldIndex(const FieldDef* def) {
    const auto& fields = chartNumberFields();
    const auto at = std::find(fields.begin(), fields.end(), def);
    return at == fields.end() ? 0 : static_cast<int>(at - fields.begin());
}

// An index outside the list, such as the -1 of a box with nothing chosen, gives null, which for a
// divisor means no division.
const FieldDef* fieldAt(int index) {
    const auto& fields = chartNumberFields();
    return index >= 0 && index < static_cast<int>(fields.size())
               ? fields[static_cast<std::size_t>(index)]
               : nullptr;
}

}  // namespace

ChartWindow::ChartWindow(TVarn_Main& form, Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window),
      form_(form),
      platform_(platform),
      rows_(form.document),
      request_(defaultChartRequest()) {
    setObjectName(QStringLiteral("Chart"));
    // A window of its own doesn't inherit its parent's font in Qt. It is set before buildControls,
    // which measures the font for the height of the statistics' rows.
    if (parent) setFont(parent->font());
    setWindowTitle(q(kChartWindowTitle));
    buildControls();
    // Registered after buildControls because the callback uses nation_. The rows are brought up to
    // date first, so that rebuild draws from the units that pass the filter now.
    listener_ = form_.document.addListener([this](const DocumentChange& change) {
        if (rows_.documentChanged(change)) rows_.followFilter();
        if (const auto names = tableNationNames(form_.document, change))
            fillNationFilter(*nation_, *names);
        rebuild();
        // A new image from a load has its original read after it is announced.
        if (change.kind == DocumentChange::Kind::Image) rebuildLater();
    });
    resize(960, 720);
}

ChartWindow::~ChartWindow() {
    // The listener holds this window's address, so it must be gone before the window is.
    form_.document.removeListener(listener_);
}

void ChartWindow::buildControls() {
    view_ = new ChartView(this);
    // A picture is laid out for one size, so a resized view needs a new one rather than a
    // stretched one.
    view_->onResize = [this] { rebuild(); };
    view_->onHover = [this](ChartPoint at, QPoint global) { hover(at, global); };
    view_->onClick = [this](ChartPoint at) { click(at); };
    view_->onDrag = [this](ChartRect rect) { choose(rect); };

    // The buddy gets the keyboard focus when the label's mnemonic is pressed.
    auto labelFor = [this](const char* name, QWidget* buddy) {
        auto* label = new QLabel(caption(name), this);
        label->setBuddy(buddy);
        return label;
    };
    auto box = [this](const char* name) {
        auto* b = new FilterBox(this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    // The fields' labels are long ("武器3 対潜 命中率"): their boxes stay narrow and the list opens
    // as wide as it needs.
    auto fieldBox = [this](const char* name, bool divisor) {
        auto* b = new QComboBox(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        b->setMinimumContentsLength(7);
        fillFields(*b, divisor);
        b->view()->setMinimumWidth(b->view()->sizeHintForColumn(0) + 24);
        return b;
    };
    find_ = new FindBox(this);
    find_->setObjectName(QStringLiteral("ChartFind"));
    find_->setPlaceholderText(QStringLiteral("名前・略称"));
    find_->setClearButtonEnabled(true);
    type_ = box("ChartType");
    fillTypeFilter(*type_);
    nation_ = box("ChartNation");
    fillNationFilter(*nation_, form_.document.nationNames());
    kind_ = box("ChartKind");
    for (std::string_view k : kChartKindNames) kind_->addItem(q(k));
    x_ = fieldBox("ChartX", false);
    xDivisor_ = fieldBox("ChartXDivisor", true);
    y_ = fieldBox("ChartY", false);
    yDivisor_ = fieldBox("ChartYDivisor", true);
    colour_ = box("ChartColour");
    for (std::string_view c : kColouringNames) colour_->addItem(q(c));
    originals_ = new QCheckBox(caption("ChartOriginals"), this);
    originals_->setObjectName(QStringLiteral("ChartOriginals"));
    // The boxes start at the request's fields; no signal is connected yet, so this triggers no
    // rebuild.
    x_->setCurrentIndex(fieldIndex(request_.x.def));
    y_->setCurrentIndex(fieldIndex(request_.y.def));

    auto* filters = new QHBoxLayout;
    filters->addWidget(labelFor("ChartFind", find_));
    filters->addWidget(find_, 2);
    filters->addSpacing(12);
    filters->addWidget(labelFor("ChartType", type_));
    filters->addWidget(type_, 1);
    filters->addWidget(labelFor("ChartNation", nation_));
    filters->addWidget(nation_, 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(labelFor("ChartKind", kind_));
    choices->addWidget(kind_);
    choices->addSpacing(12);
    choices->addWidget(labelFor("ChartX", x_));
    choices->addWidget(x_);
    choices->addWidget(new QLabel(q(kChartDivided), this));
    choices->addWidget(xDivisor_);
    choices->addSpacing(12);
    choices->addWidget(labelFor("ChartY", y_));
    choices->addWidget(y_);
    choices->addWidget(new QLabel(q(kChartDivided), this));
    choices->addWidget(yDivisor_);
    choices->addSpacing(12);
    choices->addWidget(labelFor("ChartColour", colour_));
    choices->addWidget(colour_);
    choices->addWidget(originals_);
    choices->addStretch(1);

    // One name serves as both caption key and object name, and the member pointer lets a single
    // lambda serve every command.
    auto button = [this](const char* name, void (ChartWindow::*run)()) {
        auto* b = new QPushButton(caption(name), this);
        b->setObjectName(QString::fromUtf8(name));
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ChartStatus"));
    openInTable_ = button("ChartOpenInTable", &ChartWindow::openChosenInTable);
    auto* commands = new QHBoxLayout;
    commands->addWidget(status_, 1);
    commands->addWidget(openInTable_);
    commands->addWidget(button("ChartClearChoice", &ChartWindow::clearChoice));
    commands->addSpacing(12);
    commands->addWidget(button("ChartExportPng", &ChartWindow::exportPng));
    commands->addWidget(button("ChartExportSvg", &ChartWindow::exportSvg));

    statisticsTitle_ = new QLabel(caption("ChartStatisticsTitle"), this);
    statisticsTitle_->setObjectName(QStringLiteral("ChartStatisticsTitle"));
    statisticsTable_ = new QTableWidget(0, 6, this);
    statisticsTable_->setObjectName(QStringLiteral("ChartStatistics"));
    QStringList heads;
    for (const char* h : kStatisticsHeads) heads << q(h);
    statisticsTable_->setHorizontalHeaderLabels(heads);
    statisticsTable_->verticalHeader()->hide();
    statisticsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statisticsTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    statisticsTable_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    statisticsTable_->setMaximumHeight(170);
    auto* statisticsBar = new QHBoxLayout;
    statisticsBar->addWidget(statisticsTitle_, 1);
    statisticsBar->addWidget(button("ChartCopyStatistics", &ChartWindow::copyStatistics));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(filters);
    layout->addLayout(choices);
    layout->addWidget(view_, 1);
    layout->addLayout(commands);
    layout->addLayout(statisticsBar);
    layout->addWidget(statisticsTable_);

    // Connected last, after the boxes are filled and their first entries set; earlier, those
    // changes would run applyFilter or readControls while some of the controls were still null.
    connect(find_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    find_->onComposing = [this] { applyFilter(); };
    for (QComboBox* b : {type_, nation_})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    // These choices change how units are drawn, not which ones, so they keep the selection; the
    // filter boxes above go through applyFilter, which clears it.
    for (QComboBox* b : {kind_, x_, xDivisor_, y_, yDivisor_, colour_})
        connect(b, &QComboBox::currentIndexChanged, this, [this] {
            readControls();
            rebuild();
        });
    connect(originals_, &QCheckBox::toggled, this, [this] {
        readControls();
        rebuild();
    });
    // openInTable is assigned by the owner after construction, so its button starts disabled; each
    // visible rebuild checks again.
    enableControls();
}

// The filter is applied explicitly, so it takes effect even if the boxes already held these values
// and sent no signal.
void ChartWindow::takeFilter(const TableFilter& filter) {
    setFilterBoxes(*find_, *type_, *nation_, filter);
    applyFilter();
}

void ChartWindow::applyFilter() {
    rows_.setFilter(filterOf(*find_, *type_, *nation_));
    // The choice is dropped with the old filter, since chosen units may no longer be on the chart.
    request_.selected.clear();
    rebuild();
}

void ChartWindow::readControls() {
    // The box's position is cast straight to the enum, so kChartKindNames must keep the order of
    // ChartKind; a box with no entry chosen (-1) counts as the first kind.
    request_.kind = static_cast<ChartKind>(std::max(kind_->currentIndex(), 0));
    // Divisor entry 0 becomes fieldAt(-1), which is null and so no divisor; entry 3 becomes
    // fieldAt(2), the third field of the list.
    request_.x = {fieldAt(x_->currentIndex()), fieldAt(xDivisor_->currentIndex() - 1)};
    request_.y = {fieldAt(y_->currentIndex()), fieldAt(yDivisor_->currentIndex() - 1)};
    // Entry 1 of kColouringNames has to be the one by nation; any other position colours by type.
    request_.colouring =
        colour_->currentIndex() == 1 ? ChartColouring::ByNation : ChartColouring::ByType;
    // The tick alone isn't enough: change marks must be on as well.
    request_.originalsOnly = originals_->isChecked() && form_.changeMarksOn();
    enableControls();
}

void ChartWindow::enableControls() {
    const bool x = chartUsesX(request_.kind);
    x_->setEnabled(x);
    xDivisor_->setEnabled(x);
    colour_->setEnabled(chartUsesColouring(request_.kind));
    originals_->setEnabled(form_.changeMarksOn());
    openInTable_->setEnabled(!request_.selected.empty() && static_cast<bool>(openInTable));
}

// Calls made before the event loop runs again share one rebuild. The timer is tied to this window,
// so it doesn't fire once the window is destroyed.
void ChartWindow::rebuildLater() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so that a request made during the rebuild is queued and not
        // lost.
        rebuildPending_ = false;
        rebuild();
    });
}

void ChartWindow::rebuild() {
    if (!isVisible()) return;  // made again when shown
    // Must come first: the picture, the statistics and later the hover text all read this
    // snapshot, so they agree with each other even if the document has moved on.
    snapshot_.take(form_, rows_.units(), filterOf(*find_, *type_, *nation_), request_);
    view_->setPicture(buildChart(snapshot_.source(), request_, view_->width(), view_->height()));
    status_->setText(q(chartChoiceStatus(request_.selected.size())));
    // The selection may have changed since the last rebuild, and with it whether it can be opened
    // in the table.
    enableControls();
    fillStatistics();
}

void ChartWindow::fillStatistics() {
    statistics_ = snapshot_.statistics(request_);
    statisticsTitle_->setText(q(statisticsHeading(statistics_)));
    // Shrinking deletes the items of the rows cut off; rows added have no items yet, which is why
    // item() can be null below.
    statisticsTable_->setRowCount(static_cast<int>(statistics_.rows.size()));
    for (int r = 0; r < statisticsTable_->rowCount(); ++r) {
        const auto cells =
            statisticsCells(statistics_.rows[static_cast<std::size_t>(r)], request_.y);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            // An edit changes a row or two: only the cells whose text changed are set again.
            const QString text = q(cells[static_cast<std::size_t>(c)]);
            QTableWidgetItem* item = statisticsTable_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem(text);
                // The first column stays left-aligned; the figures after it line up on the right.
                if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item, so nothing here deletes it.
                statisticsTable_->setItem(r, c, item);
            } else if (item->text() != text) {
                item->setText(text);
            }
        }
    }
}

// Looks the point up in the shown picture and its snapshot, and keeps the text for hoverText(); an
// empty text also takes away a tip left from the last point.
void ChartWindow::hover(ChartPoint at, QPoint global) {
    hoverText_ = q(chartHoverText(view_->picture(), snapshot_.source(), request_, at));
    if (hoverText_.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, hoverText_, view_);
}

void ChartWindow::click(ChartPoint at) {
    clickChart(form_, view_->picture(), at);
}

void ChartWindow::choose(ChartRect rect) {
    // The units in the rectangle replace the earlier choice rather than add to it. They are looked
    // up in the picture the user dragged over, before rebuild replaces it.
    request_.selected = unitsInRect(view_->picture(), rect);
    rebuild();
}

void ChartWindow::clearChoice() {
    request_.selected.clear();
    rebuild();
}

void ChartWindow::openChosenInTable() {
    // Checked here as well as on the button, since this is public and can be called directly.
    if (request_.selected.empty() || !openInTable) return;
    // Starts from the table's current filter if there is a way to ask for it, otherwise from an
    // empty one; the filter passed on is worked out from that and the chosen units.
    const TableFilter filter = tableFilter ? tableFilter() : TableFilter{};
    openInTable(tableFilterShowing(form_.document, filter, request_.selected), request_.selected);
}

void ChartWindow::exportPng() {
    // Painted anew from the shown picture in the view's font, at one pixel to a unit: a view of
    // 900 by 400 gives a PNG of 900 by 400 even on a screen with a higher ratio. The drag's band
    // belongs to the view and isn't in it.
    const auto bytes = chartPng(view_->picture(), view_->font());
    exportChart(form_, platform_, platform_, ChartFile::Png, bytes);
}

void ChartWindow::exportSvg() {
    exportChartSvg(form_, platform_, platform_, view_->picture());
}

void ChartWindow::copyStatistics() {
    // Copies the figures of the last rebuild, the same ones the table shows.
    platform_.setClipboardText(statisticsTsv(statistics_, request_.y));
}

void ChartWindow::open() {
    // Each opening takes the table's filter again, replacing what was set in the chart's own boxes
    // and clearing the choice.
    if (tableFilter) takeFilter(tableFilter());
    // Beside the main window the first time; where the user left it after that.
    if (!placed_ && parentWidget()) {
        // Set only when there is a parent to stand beside; without one, the window system chooses
        // the place.
        placed_ = true;
        const QWidget* main = parentWidget();
        const QRect area = main->screen()->availableGeometry();
        const WindowRect at =
            placeBeside({main->frameGeometry().x(), main->frameGeometry().y(),
                         main->frameGeometry().width(), main->frameGeometry().height()},
                        width(), height(), {area.x(), area.y(), area.width(), area.height()});
        move(at.x, at.y);
        resize(at.width, at.height);
    }
    show();
    raise();
    activateWindow();
    // show() sends no show event to a window already visible, so the chart is made again here for
    // that case.
    rebuild();
}

void ChartWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible when this event arrives, so rebuild doesn't return
    // early; it catches up with whatever changed while the window was hidden.
    rebuild();
}

}  // namespace varn
