#pragma once
// The worksheet's data grid (grid mode): its size, from the configuration
// and then from the data file; its place, centred on the window, with its
// title, its column headings and its row numbers; its cells read into and
// shown from the worksheet's values; and its current cell as the window is
// activated, as the focus leaves the grid and as it leaves the first field.

#include <QObject>
#include <cstdint>

#include "worksheet/WorksheetValues.h"

namespace Ui {
class WorksheetWindow;
}
class MessageSink;
class QWidget;

class WorksheetGrid : public QObject {
public:
    // The grid of the window's stored layout (controls), laid out in form;
    // columns x rows before a data file says otherwise.
    WorksheetGrid(Ui::WorksheetWindow& controls, QWidget& window, QWidget& form, std::int32_t columns,
                  std::int32_t rows, MessageSink& messages);

    // The grid as the window starts: shown at its size in grid mode, hidden
    // otherwise, its headings hidden until it is sized.
    void setUp(bool gridMode);
    std::int32_t columns() const { return columns_; }
    std::int32_t rows() const { return rows_; }
    void setSize(std::int32_t columns, std::int32_t rows) {
        columns_ = columns;
        rows_ = rows;
    }
    // Places the grid and its headings for its size.
    void fit();
    // The grid's size and cells into values; the values' cells shown, the
    // grid sized to them.
    void read(WorksheetValues& values) const;
    void show(const WorksheetValues& values);
    // The current cell when the window becomes active, or the first field
    // loses the focus.
    void onWindowActivated();
    void onFirstFieldLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::WorksheetWindow& ui_;
    QWidget& window_;
    QWidget& form_;
    std::int32_t columns_;
    std::int32_t rows_;
    MessageSink& messages_;
};
