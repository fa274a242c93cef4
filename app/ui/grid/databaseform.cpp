/*
 * Builds the grid window: a fixed-height top panel above a table view on GridModel, which presents
 * GridDataSet, while ListReader fills the data set for each query. A read ends in the completed or
 * failed signal, which runs that query's one-shot callback and then GridListSettled. Around each
 * model reset, the header's order, widths and hidden flags are captured by field name and put
 * back, and new columns are fitted to their contents. Sorting and export first call
 * FinishGridRows, so they only act on a whole list. The column layout is written when the window
 * is destroyed, unless its file already exists.
 */
#include "ui/grid/databaseform.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "data/databaseerror.h"
#include "data/dmwater.h"
#include "data/listreader.h"
#include "ui/export/exporttoexcel.h"
#include "ui/grid/busyscope.h"
#include "ui/grid/enterkeynavigator.h"
#include "ui/grid/gridinifields.h"
#include "ui/grid/gridmodel.h"
#include "ui/messageservice.h"

namespace {

const QColor FormBlue(76, 126, 206);
const QColor GridBackground(212, 250, 255);
const QString Ascending = QStringLiteral("▲");
const QString Descending = QStringLiteral("▼");

// Position of the first sort mark in a title, -1 when none.
qsizetype markPosition(const QString& title) {
    const qsizetype up = title.indexOf(Ascending);
    const qsizetype down = title.indexOf(Descending);
    if (up < 0)
        return down;
    return down < 0 ? up : qMin(up, down);
}

}  // namespace

TDataBaseForm::TDataBaseForm(QWidget* parent)
    : QWidget(parent),
      Panel1(new QFrame(this)),
      DBGridEh1(new QTableView(this)),
      model_(std::make_unique<GridModel>(&GridDataSet)),
      gridList_(new ListReader(&GridDataSet, this)),
      formLayout_(new QVBoxLayout(this)),
      enterKeys_(new EnterKeyNavigator(this)) {
    setAutoFillBackground(true);
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, FormBlue);
    setPalette(formPalette);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(121);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(formPalette);

    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(model_.get());
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setShowGrid(true);
    DBGridEh1->setTabKeyNavigation(true);
    DBGridEh1->horizontalHeader()->setSectionsMovable(true);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    DBGridEh1->horizontalHeader()->setHighlightSections(false);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    DBGridEh1->horizontalHeader()->setResizeContentsPrecision(200);
    QPalette gridPalette = DBGridEh1->palette();
    gridPalette.setColor(QPalette::Base, GridBackground);
    DBGridEh1->setPalette(gridPalette);
    DBGridEh1->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(76, 126, 206); color: yellow;"
                       " border: 1px solid rgb(40, 80, 160); padding: 2px; }"
                       " QTableCornerButton::section { background-color: rgb(76, 126, 206); }"));

    formLayout_->setContentsMargins(0, 0, 0, 0);
    formLayout_->setSpacing(0);
    formLayout_->addWidget(Panel1);
    formLayout_->addWidget(DBGridEh1, 1);

    // std::exchange empties settled_ before the callback runs, so a callback that starts a new
    // query keeps that query's own callback.
    connect(gridList_, &ListReader::completed, this, [this] {
        if (const ListSettled settled = std::exchange(settled_, nullptr))
            settled(true);
        GridListSettled();
    });
    connect(gridList_, &ListReader::failed, this, [this](const QString& reason) {
        // The count is the number of rows read before the failure; these rows stay in the grid.
        ShowError(
            QStringLiteral("列表没有读完，只显示了前%1条：%2").arg(GridDataSet.recordCount()).arg(reason));
        if (const ListSettled settled = std::exchange(settled_, nullptr))
            settled(false);
        GridListSettled();
    });
    // The layout is captured while the old columns still exist and put back once the new ones do,
    // so the operator's order and widths survive a new query.
    connect(model_.get(), &QAbstractItemModel::modelAboutToBeReset, this,
            &TDataBaseForm::rememberColumnLayout);
    connect(model_.get(), &QAbstractItemModel::modelReset, this, &TDataBaseForm::restoreColumnLayout);
    // Only resizes made outside restoreColumnLayout count as an operator's choice, and they stop
    // further fitting of that column. Names are lower-cased as in fittedColumns_.
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) {
        if (!fitting_)
            fittedColumns_.remove(model_->columnFieldName(logical).toLower());
    });
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TDataBaseForm::DBGridEh1TitleClick);
    connect(DBGridEh1, &QTableView::clicked, this,
            [this](const QModelIndex& index) { DBGridEh1CellClick(index.row()); });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Keeps the data set's current row in step with the grid, -1 when the grid has no
                // current index.
                GridDataSet.setCurrentRow(current.isValid() ? current.row() : -1);
            });
}

TDataBaseForm::~TDataBaseForm() {
    // Saving runs first, while the model and header still describe the columns that
    // CurrentColumnLayout reads.
    saveLayoutOnce();
    // The model listens to GridDataSet; it goes before the data set does.
    DBGridEh1->setModel(nullptr);
    model_.reset();
}

void TDataBaseForm::InitGridInfo(const QString& section) {
    // The stored layout is loaded before the fields are built, so restoreColumnLayout has it for
    // the first reset. Without a file, columnLayout_ is left as it was.
    if (auto stored = ReadGridLayout(GridLayoutPath(windowTitle())))
        columnLayout_ = *stored;
    BuildPacketFields(GridDataSet, GridIni::PacketFile, section);
    ApplyDisplayLabels(GridDataSet, GridIni::DisplayFile, section);
    GridLayoutChanged();
}

void TDataBaseForm::GridLayoutChanged() {
    model_->refreshLayout();
}

void TDataBaseForm::PaintRowsSoFar() {
    DBGridEh1->repaint();
}

QString TDataBaseForm::ColumnTitle(int column) const {
    return model_->columnTitle(column);
}

void TDataBaseForm::SetColumnTitle(int column, const QString& title) {
    model_->setColumnTitle(column, title);
}

int TDataBaseForm::CurrentRow() const {
    const QModelIndex current = DBGridEh1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TDataBaseForm::SelectRow(int row) {
    // Any row outside 0..rowCount-1, -1 included, leaves the grid without a current index instead
    // of selecting nothing visible.
    if (row < 0 || row >= model_->rowCount()) {
        DBGridEh1->setCurrentIndex({});
        return;
    }
    DBGridEh1->selectRow(row);
    DBGridEh1->scrollTo(model_->index(row, 0));
}

void TDataBaseForm::WireEnterKey(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls)
        enterKeys_->wire(control);
}

void TDataBaseForm::DBGridEh1TitleClick(int column) {
    // The rest of the rows are read first, so the sort covers the whole list. An empty list, or a
    // failed read, leaves titles and order untouched.
    if (!FinishGridRows() || GridDataSet.isEmpty() || column < 0 || column >= model_->columnCount())
        return;
    const int field = model_->fieldOfColumn(column);
    const QString title = model_->columnTitle(column);
    // A second click on the sorted column toggles it: "Name▲" becomes "Name▼" and sorts
    // descending. left() drops the mark and anything after it. A title whose mark was replaced
    // through SetColumnTitle does nothing.
    if (column == SortColumn) {
        if (const qsizetype up = title.indexOf(Ascending); up >= 0) {
            model_->setColumnTitle(column, title.left(up) + Descending);
            GridDataSet.sortBy(field, false);
        } else if (const qsizetype down = title.indexOf(Descending); down >= 0) {
            model_->setColumnTitle(column, title.left(down) + Ascending);
            GridDataSet.sortBy(field, true);
        }
        return;
    }
    // The old sort column may lie past the end after a query with fewer columns, so its mark is
    // only removed when it still exists.
    if (SortColumn != -1 && SortColumn < model_->columnCount()) {
        const QString previous = model_->columnTitle(SortColumn);
        if (const qsizetype mark = markPosition(previous); mark >= 0)
            model_->setColumnTitle(SortColumn, previous.left(mark));
    }
    // A new column always starts ascending: with "Name▲" sorted, a click on "Age" gives "Name" and
    // "Age▲".
    SortColumn = column;
    model_->setColumnTitle(column, title + Ascending);
    GridDataSet.sortBy(field, true);
}

// Does nothing here. Subclasses override it to react to a clicked row.
void TDataBaseForm::DBGridEh1CellClick(int) {}

bool TDataBaseForm::OpenGridQuery(const QString& sql, std::function<void(DataSet&)> prepare,
                                  ListSettled settled) {
    // The callback is stored before the read, because a short list can complete inside read() and
    // fire it there.
    settled_ = std::move(settled);
    try {
        BusyScope busy(DBGridEh1);
        gridList_->read(sql, std::move(prepare));
        return true;
    } catch (const DatabaseError& e) {
        // After a failure before any rows arrive, the callback never runs. Only the error is
        // shown.
        settled_ = nullptr;
        ShowError(e.text());
        return false;
    }
}

bool TDataBaseForm::FinishGridRows() {
    // Three cases: a read in progress is waited for under the hourglass, a complete list passes at
    // once, and a list left partial by a failure is refused with a message.
    if (gridList_->isReading()) {
        BusyScope busy(DBGridEh1);
        return gridList_->finish();
    }
    if (!gridList_->isPartial())
        return true;
    ShowError(QStringLiteral("列表没有读完，请重新查询。"));
    return false;
}

QString TDataBaseForm::WholeListFigure(const QString& figure) const {
    // The caller's figure is only shown once the list is whole. Before that, one of the two fixed
    // texts is shown instead.
    return WholeListText(QStringLiteral("（读取中）"), QStringLiteral("（未读完）"),
                         [&figure] { return figure; });
}

QString TDataBaseForm::WholeListText(const QString& reading, const QString& partial,
                                     const std::function<QString()>& whole) const {
    if (gridList_->isReading())
        return reading;
    if (gridList_->isPartial())
        return partial;
    return whole();
}

void TDataBaseForm::ExportGridRows() {
    if (!FinishGridRows() || GridDataSet.isEmpty())
        return;
    // No grid is passed, so only the cursor changes. The grid keeps repainting during the export.
    BusyScope busy;
    ExportToExcel(GridDataSet);
}

QVector<GridColumnState> TDataBaseForm::CurrentColumnLayout() const {
    const QHeaderView* header = DBGridEh1->horizontalHeader();
    // Before any columns exist, the stored layout is returned unchanged, so saving then keeps what
    // the file held.
    if (header->count() == 0)
        return columnLayout_;
    QVector<GridColumnState> columns;
    // Columns are listed in visual order. Each one is recorded through its logical index, under
    // its field name.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        columns.append({model_->columnFieldName(logical), header->sectionSize(logical),
                        header->isSectionHidden(logical)});
    }
    // Columns of the stored layout that the current query lacks stay in the file, each after the column
    // it followed there, so a query that brings them back needs no column moved.
    const auto positionOf = [&columns](const QString& fieldName) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Worked merge: stored A,X,B with current B,A. A sits at 1, so insertAt becomes 2. X is absent
    // and is inserted there, giving B,A,X. B sits at 0, so insertAt becomes 1.
    int insertAt = 0;
    for (const GridColumnState& stored : columnLayout_) {
        const int present = positionOf(stored.fieldName);
        if (present >= 0) {
            insertAt = present + 1;
            continue;
        }
        columns.insert(insertAt++, stored);
    }
    return columns;
}

void TDataBaseForm::rememberColumnLayout() {
    columnLayout_ = CurrentColumnLayout();
}

void TDataBaseForm::restoreColumnLayout() {
    QHeaderView* header = DBGridEh1->horizontalHeader();
    // fitting_ tells the sectionResized handler that the resizes below are not the operator's.
    fitting_ = true;
    // placed marks the logical columns already positioned, so a stored name listed twice is
    // applied once.
    QVector<bool> placed(header->count(), false);
    // nextVisual counts the placed columns. Columns absent from the stored layout end up after all
    // of them.
    int nextVisual = 0;
    for (const GridColumnState& stored : columnLayout_) {
        int logical = -1;
        for (int column = 0; column < model_->columnCount(); ++column)
            if (model_->columnFieldName(column).compare(stored.fieldName, Qt::CaseInsensitive) == 0)
                logical = column;
        if (logical < 0 || placed[logical])
            continue;
        placed[logical] = true;
        // Touch only what differs: every header change relays out the whole grid.
        if (header->visualIndex(logical) != nextVisual)
            header->moveSection(header->visualIndex(logical), nextVisual);
        ++nextVisual;
        if (header->sectionSize(logical) != stored.width)
            header->resizeSection(logical, stored.width);
        if (header->isSectionHidden(logical) != stored.hidden)
            header->setSectionHidden(logical, stored.hidden);
    }
    // A new column is fitted to the first rows it shows and then keeps that width, so listing after
    // listing neither measures every cell again nor makes the columns jump.
    const bool hasRows = model_->rowCount() > 0;
    for (int logical = 0; logical < header->count(); ++logical) {
        const QString name = model_->columnFieldName(logical).toLower();
        if (!placed[logical])
            fittedColumns_.insert(name);
        if (!fittedColumns_.contains(name))
            continue;
        DBGridEh1->resizeColumnToContents(logical);
        if (hasRows)
            fittedColumns_.remove(name);
    }
    fitting_ = false;
    // The reset cleared the grid's selection, so the data set's current row is selected again.
    if (GridDataSet.currentRow() >= 0)
        SelectRow(GridDataSet.currentRow());
}

void TDataBaseForm::saveLayoutOnce() {
    const QString path = GridLayoutPath(windowTitle());
    // An existing file is never rewritten, so later changes to the layout are not saved.
    if (QFileInfo::exists(path))
        return;
    WriteGridLayout(path, CurrentColumnLayout());
}

TDataBaseForm1::TDataBaseForm1(QWidget* parent) : TDataBaseForm(parent) {
    setWindowTitle(QStringLiteral("DataBaseForm1"));
}
