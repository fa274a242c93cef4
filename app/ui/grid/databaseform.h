#pragma once

#include <QFrame>
#include <QSet>
#include <QString>
#include <QTableView>
#include <QVector>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

#include "data/dataset.h"
#include "ui/grid/gridlayoutfile.h"

class QVBoxLayout;
class GridModel;
class ListReader;
class EnterKeyNavigator;

// The grid window base: Panel1 across the top for a subclass's edits and buttons, DBGridEh1 below it
// showing GridDataSet. Usable embedded (a tab sheet) or as a window (see RunModal).
//
// A subclass sets its caption (setWindowTitle) and calls InitGridInfo(section) in its constructor, then
// fills GridDataSet with OpenGridQuery, which shows the first rows at once and the rest as they are read,
// and applies its display conventions (displayconventions.h) followed by GridLayoutChanged(). A click on a
// column title sorts the rows, marking the title "▲" or "▼". The column layout is kept in
// "DBGridInfo/<caption>.DBG", written when the window is destroyed for the first time and never overwritten.
class TDataBaseForm : public QWidget {
    Q_OBJECT
public:
    enum EditModes : short { Adding = 0, Modifying = 1, Browsing = 3 };

    explicit TDataBaseForm(QWidget* parent = nullptr);
    ~TDataBaseForm() override;

    QFrame* Panel1;
    QTableView* DBGridEh1;

    DataSet GridDataSet;
    int SortColumn = -1;
    short EditMode = Browsing;

    // Loads the stored layout, then BuildPacketFields(GridDataSet, "Packet.ini", section) and
    // ApplyDisplayLabels(GridDataSet, "Display.ini", section).
    void InitGridInfo(const QString& section);

    GridModel* gridModel() const { return model_.get(); }
    // Call after changing fields in place (labels, visibility, display functions).
    void GridLayoutChanged();
    // Title of a grid column (with its sort mark, if any); setting one keeps it across queries.
    QString ColumnTitle(int column) const;
    void SetColumnTitle(int column, const QString& title);

    // The data set row of the grid's current row, -1 when none; selecting moves the current row.
    int CurrentRow() const;
    void SelectRow(int row);

    // Enter in each of these controls moves the focus to the next control in tab order.
    void WireEnterKey(std::initializer_list<QWidget*> controls);

    // The layout of the grid's columns as the layout file keeps it.
    QVector<GridColumnState> CurrentColumnLayout() const;

    // Reads GridDataSet's rows for OpenGridQuery.
    ListReader* GridList() const { return gridList_; }
    // Waits for the rest of the grid's rows; false when the list could not be read whole (the operator has
    // been told).
    bool FinishGridRows();
    // A count or sum of the grid's rows as the window shows it: the figure once the list is whole, never a
    // figure of the rows read so far.
    QString WholeListFigure(const QString& figure) const;
    // The same choice for a window's own status texts: reading while rows come, partial after a failure,
    // and whole() only once every row is in.
    QString WholeListText(const QString& reading, const QString& partial,
                          const std::function<QString()>& whole) const;

protected:
    QVBoxLayout* FormLayout() const { return formLayout_; }
    // Called once a list has been read: complete when every row is in, not when the read failed half-way
    // (the operator has been told), so that counts and sums are only ever shown for the whole list.
    using ListSettled = std::function<void(bool complete)>;
    // Runs the statement into GridDataSet under the hourglass: prepare sets the fields up before the grid
    // shows the first rows, which it does at once; the rest follow. settled runs when the read ends (before
    // this returns for a short list). A failure before the first rows is shown and gives false.
    bool OpenGridQuery(const QString& sql, std::function<void(DataSet&)> prepare = {},
                       ListSettled settled = {});
    // Paints the grid's rows at once, for a window that computes its rows one statement each: the first
    // show while the rest are still asked for.
    void PaintRowsSoFar();
    // Called after every read of GridList() ends, whole or failed, once the read's own ListSettled has run.
    virtual void GridListSettled() {}
    // Exports the grid's rows to a workbook; an empty grid exports nothing.
    void ExportGridRows();
    // Sorting by a click on a column title; only when the data set has rows.
    void DBGridEh1TitleClick(int column);
    // A click on a grid cell; subclasses copy the row into their edits.
    virtual void DBGridEh1CellClick(int row);

private:
    void rememberColumnLayout();
    void restoreColumnLayout();
    void saveLayoutOnce();

    std::unique_ptr<GridModel> model_;
    ListReader* gridList_;
    ListSettled settled_;
    QVBoxLayout* formLayout_;
    EnterKeyNavigator* enterKeys_;
    QVector<GridColumnState> columnLayout_;
    // Columns still to be fitted to their contents: new ones, until they have shown rows or the operator
    // or a layout file has set their width.
    QSet<QString> fittedColumns_;
    bool fitting_ = false;
};

// A grid window that adds nothing; the program keeps one hidden instance captioned "DataBaseForm1".
class TDataBaseForm1 : public TDataBaseForm {
    Q_OBJECT
public:
    explicit TDataBaseForm1(QWidget* parent = nullptr);
};
