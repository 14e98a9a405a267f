/*
 * Keeps a table whose column 0 holds row numbers and whose data stand in columns 1 to columns_.
 * The stored columns_ and rows_ drive placing, reading and the choice of current cell, whereas
 * show sizes the table from the values it is given and then calls fit, which uses the stored size.
 * A caller with a new size therefore calls setSize before show, as the window does after loading
 * its data file.
 */
#include "worksheet/ui/WorksheetGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <algorithm>

#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui_WorksheetWindow.h"

namespace {

// A cell's width and height in pixels.
constexpr int cellWidth = 53;
constexpr int cellHeight = 20;
// The grid shows six rows and scrolls from the seventh.
constexpr int shownRows = 6;
constexpr int scrollBarWidth = 17;
// Where the grid stands in the layout.
constexpr int gridTop = 200;

}  // namespace

// The window is the parent, but its destructor deletes this object first, while the controls
// behind these references still exist.
WorksheetGrid::WorksheetGrid(Ui::WorksheetWindow& controls, QWidget& window, QWidget& form, std::int32_t columns,
                             std::int32_t rows, MessageSink& messages)
    : QObject(&window),
      ui_(controls),
      window_(window),
      form_(form),
      columns_(columns),
      rows_(rows),
      messages_(messages) {
    ui_.dataGrid->installEventFilter(this);
}

void WorksheetGrid::setUp(bool gridMode) {
    ui_.gridTitleLabel->hide();
    for (QLabel* heading : {ui_.gridColumnLabel1, ui_.gridColumnLabel2, ui_.gridColumnLabel3, ui_.gridColumnLabel4,
                            ui_.gridColumnLabel5, ui_.gridColumnLabel6, ui_.gridItemsLabel}) {
        heading->hide();
    }
    // Set in either mode, because read stores the title whether or not the grid is shown.
    ui_.gridTitleLabel->setText("Column names");
    QTableWidget* grid = ui_.dataGrid;
    if (!gridMode) {
        grid->hide();
        return;
    }
    grid->show();
    // Only the top is settled here; fit keeps this y, works out the left edge and stacks the
    // headings above it.
    grid->move(grid->x(), gridTop);
    grid->setColumnCount(columns_ + 1);
    grid->setRowCount(rows_);
    for (int r = 0; r < rows_; ++r) grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
}

void WorksheetGrid::fit() {
    QTableWidget* grid = ui_.dataGrid;
    const int w = cellWidth, h = cellHeight;
    grid->horizontalHeader()->setDefaultSectionSize(w);
    grid->verticalHeader()->setDefaultSectionSize(h);
    int width = (columns_ + 1) * (w + 1) + 3;
    // Three columns and eight rows give a width of 4 * 54 + 3 = 219, plus 17 for the scroll bar =
    // 236, and a height of 6 * 21 + 4 = 130. Six rows give the same height without the extra
    // width; four give 88.
    const int height = rows_ >= shownRows ? shownRows * (h + 1) + 4 : (h + 1) * rows_ + 4;
    if (rows_ > shownRows) width += scrollBarWidth;
    // Centred on the window's outer width as the layout has it, whether or
    // not a small screen makes it scroll.
    const int outerWidth = form_.width() + window_.frameGeometry().width() - window_.width();
    const int left = (outerWidth - width) / 2;
    grid->setGeometry(left, grid->y(), width, height);
    grid->viewport()->update();
    QLabel* title = ui_.gridTitleLabel;
    title->show();
    title->setGeometry(left, title->y(), width, title->height());
    QLabel* headings[6] = {ui_.gridColumnLabel1, ui_.gridColumnLabel2, ui_.gridColumnLabel3,
                           ui_.gridColumnLabel4, ui_.gridColumnLabel5, ui_.gridColumnLabel6};
    // The headings stand directly on the grid's top edge and the title directly on the headings,
    // so all follow the grid's y.
    const int top = grid->y() - ui_.gridColumnLabel1->height();
    title->move(title->x(), top - title->height());
    ui_.gridItemsLabel->move(left, top);
    ui_.gridItemsLabel->show();
    for (int k = 1; k <= 6; ++k) {
        // Skips the row number column: heading 1 stands at left + 56, heading 3 at left + 164.
        // There are six labels, so a seventh column has no heading.
        headings[k - 1]->move(left + k * (w + 1) + 2, top);
        headings[k - 1]->setVisible(k <= columns_);
    }
    // Numbered again because the row count may have changed since setUp; the table deletes the
    // items it replaces.
    for (int r = 0; r < rows_; ++r) grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
}

void WorksheetGrid::read(WorksheetValues& values) const {
    values.gridTitle = toUtf8(ui_.gridTitleLabel->text());
    values.gridColumns = columns_;
    values.gridRows = rows_;
    // Negative counts become zero before the cast, which would otherwise wrap them to huge sizes.
    values.gridCells.assign(static_cast<std::size_t>(std::max(rows_, 0)),
                            std::vector<std::string>(static_cast<std::size_t>(std::max(columns_, 0))));
    for (int r = 0; r < rows_; ++r) {
        for (int m = 1; m <= columns_; ++m) {
            // A cell never filled has no item and stays an empty string. Table columns count from
            // 1 and the values from 0, so cell (1, 3) goes to gridCells[1][2].
            if (const QTableWidgetItem* item = ui_.dataGrid->item(r, m))
                values.gridCells[r][m - 1] = toUtf8(item->text());
        }
    }
}

void WorksheetGrid::show(const WorksheetValues& values) {
    QTableWidget* grid = ui_.dataGrid;
    grid->setColumnCount(values.gridColumns + 1);
    grid->setRowCount(values.gridRows);
    for (int r = 0; r < values.gridRows; ++r) {
        for (int m = 1; m <= values.gridColumns; ++m) {
            grid->setItem(r, m, new QTableWidgetItem(fromUtf8(gridCellText(values.gridCells, r, m))));
        }
    }
    fit();
}

void WorksheetGrid::onWindowActivated() {
    // isHidden reports the explicit hide made by setUp, not a window that is merely out of sight.
    if (ui_.dataGrid->isHidden()) return;
    if (columns_ >= 1) {
        // The second data column, or the first when there is only one.
        ui_.dataGrid->setCurrentCell(0, std::min(2, columns_));
    } else if (rows_ >= 1) {
        ui_.dataGrid->setCurrentCell(std::min(1, rows_ - 1), 1);
    }
}

void WorksheetGrid::onFirstFieldLeft() {
    if (!ui_.dataGrid->isHidden()) ui_.dataGrid->setCurrentCell(0, 1);
}

// Puts the current cell back on the first data cell as the focus leaves, then lets the event go on
// to the grid.
bool WorksheetGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.dataGrid && event->type() == QEvent::FocusOut) {
        runHandler(messages_, [&] { ui_.dataGrid->setCurrentCell(0, 1); });
    }
    return QObject::eventFilter(watched, event);
}
