// The windows on the desktop they are given: every control within the
// screen's available area and in view once it has the focus, whatever the
// scale factor (the X scenario small_screen runs these at 1, 1.25 and 1.5 on
// a 1366 x 768 screen), panels drawn whole, and the file dialogs opening in
// the user's documents with their columns readable.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battery/NormsStore.h"
#include "battery/ui/NormsManager.h"
#include "matrix/ui/MatrixEntry.h"
#include "tests/gui/WindowFixture.h"
#include "ui/QtMessageSink.h"

namespace {

namespace fs = std::filesystem;

std::string name(const QWidget* widget) { return widget ? widget->objectName().toStdString() : "(none)"; }

QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// Shown, active and framed by the window manager, and fitted to that frame:
// wholly on the screen, or (frameWhole false, a window whose blank margin
// may pass the screen's edge) with its title bar on it.
void waitUntilPlaced(QWidget& window, bool frameWhole = true) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    if (QGuiApplication::platformName() == "xcb") {
        QTRY_VERIFY_WITH_TIMEOUT(!window.windowHandle()->frameMargins().isNull(), 20000);
    }
    if (frameWhole) {
        QTRY_VERIFY_WITH_TIMEOUT(availableArea(window).contains(window.frameGeometry()), 20000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(availableArea(window).contains(window.frameGeometry().topLeft()), 20000);
    }
}

// Tab from the control that has the focus round to it again: each button and
// field met is wholly in view and within the screen's available area.
void expectEveryControlInViewWhenFocused(QWidget& window, const std::vector<std::string>& expected,
                                         bool frameWhole = true) {
    waitUntilPlaced(window, frameWhole);
    const QRect room = availableArea(window);
    std::vector<std::string> met;
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    QWidget* focused = first;
    do {
        if (qobject_cast<QAbstractButton*>(focused) != nullptr || qobject_cast<QLineEdit*>(focused) != nullptr) {
            met.push_back(name(focused));
            const QRect global(focused->mapToGlobal(QPoint(0, 0)), focused->size());
            EXPECT_TRUE(room.contains(global)) << name(focused) << " at " << global.x() << "," << global.y() << " "
                                               << global.width() << "x" << global.height();
            EXPECT_EQ(focused->visibleRegion().boundingRect(), focused->rect()) << name(focused) << " is partly hidden";
        }
        QTest::keyClick(focused, Qt::Key_Tab);
        WindowFixture::settle();
        focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
    } while (focused != first && met.size() <= expected.size());
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, expected);
}

// The plain panels' borders show on all four sides, wherever the scale
// factor puts their edges between device pixels.
void expectPanelBordersWhole(QWidget& window) {
    const QImage image = window.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int reach = static_cast<int>(std::ceil(ratio)) + 1;
    for (const char* panelName : {"commentsPanel", "fieldsPanel"}) {
        const auto* panel = window.findChild<QFrame*>(panelName);
        ASSERT_NE(panel, nullptr) << panelName;
        ASSERT_EQ(panel->visibleRegion().boundingRect(), panel->rect()) << panelName << " is not wholly in view";
        const QRectF r(panel->mapTo(&window, QPoint()), panel->size());
        // In device pixels: the first and the last row and column the panel
        // covers.
        const int top = static_cast<int>(std::floor(r.top() * ratio)),
                  bottom = static_cast<int>(std::ceil(r.bottom() * ratio)) - 1;
        const int left = static_cast<int>(std::floor(r.left() * ratio)),
                  right = static_cast<int>(std::ceil(r.right() * ratio)) - 1;
        const auto darkRow = [&](int y) {
            int dark = 0;
            for (int x = left + 2 * reach; x <= right - 2 * reach; ++x) dark += qGray(image.pixel(x, y)) < 140;
            return 2 * dark > right - left - 4 * reach;
        };
        const auto darkColumn = [&](int x) {
            int dark = 0;
            for (int y = top + 2 * reach; y <= bottom - 2 * reach; ++y) dark += qGray(image.pixel(x, y)) < 140;
            return 2 * dark > bottom - top - 4 * reach;
        };
        const auto anyOf = [](int from, int to, const auto& dark) {
            for (int at = from; at <= to; ++at) {
                if (dark(at)) return true;
            }
            return false;
        };
        EXPECT_TRUE(anyOf(top, top + reach, darkRow)) << panelName << ": top, at " << ratio;
        EXPECT_TRUE(anyOf(bottom - reach, bottom, darkRow)) << panelName << ": bottom, at " << ratio;
        EXPECT_TRUE(anyOf(left, left + reach, darkColumn)) << panelName << ": left, at " << ratio;
        EXPECT_TRUE(anyOf(right - reach, right, darkColumn)) << panelName << ": right, at " << ratio;
    }
}

using OnTheScreen = WindowFixture;

TEST_F(OnTheScreen, EveryButtonAndFieldIsInViewOnceItHasTheFocus) {
    std::ofstream(dataFile()) << "50 10 20 ";
    start();
    expectEveryControlInViewWhenFocused(*worksheet, {"clearDataButton", "computeButton", "exitButton", "inputField1",
                                                     "inputField2", "inputField3", "inputField4"});
    expectPanelBordersWhole(*worksheet);
    worksheet->field(4)->setText("65");
    compute();
    ASSERT_TRUE(results->isVisible());
    expectEveryControlInViewWhenFocused(*results,
                                        {"clearResultsButton", "exitButton", "returnButton", "saveOutputButton"});
}

TEST_F(OnTheScreen, EveryFieldAndCheckBoxOfTheComparisonIsInViewOnceItHasTheFocus) {
    std::ofstream(dataFilePath(folder, pairDataFileName)) << "20 50 10 100 15 .6 0 0 ";
    start(folder, pairConfiguration());
    expectEveryControlInViewWhenFocused(*worksheet,
                                        {"clearDataButton", "computeButton", "deficitHighXBox", "deficitHighYBox",
                                         "exitButton", "inputField1", "inputField2", "inputField3", "inputField4",
                                         "inputField5", "inputField6", "inputField7", "inputField8"});
    expectPanelBordersWhole(*worksheet);
}

// The norms manager, larger than a small screen at a large scale factor
// (and than the offscreen test screen): within the available area, and
// each button, reached with Tab, wholly in view.
TEST_F(OnTheScreen, EveryButtonOfTheNormsManagerIsInViewOnceItHasTheFocus) {
    NormsStore store(folder + "/norme");
    const KeptSet set = importExampleSet(store);
    NormsManager manager(recorder, store);
    manager.choose(set.id);
    manager.show();
    waitUntilPlaced(manager);
    const QRect room = availableArea(manager);
    EXPECT_TRUE(room.contains(manager.frameGeometry()));
    std::vector<std::string> met;
    const auto seen = [&] {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (qobject_cast<QAbstractButton*>(focused) == nullptr) return;
        met.push_back(name(focused));
        const QRect global(focused->mapToGlobal(QPoint(0, 0)), focused->size());
        EXPECT_TRUE(room.contains(global)) << name(focused) << " at " << global.x() << "," << global.y() << " "
                                           << global.width() << "x" << global.height();
        EXPECT_EQ(focused->visibleRegion().boundingRect(), focused->rect()) << name(focused) << " is partly hidden";
    };
    manager.list()->setFocus();
    WindowFixture::settle();
    for (int k = 0; k < 20; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        WindowFixture::settle();
        if (QApplication::focusWidget() == manager.list()) break;
        seen();
    }
    EXPECT_EQ(met, (std::vector<std::string>{"importButton", "exportButton", "removeButton", "correlationsButton",
                                             "typeCorrelationsButton", "addRowButton", "removeRowButton",
                                             "saveRowsButton", "closeButton"}));
}

// The matrix form of a battery of twenty named tests: where the screen
// cannot hold its panel and buttons the content scrolls, and Tab brings
// every cell and button into view.
TEST_F(OnTheScreen, EveryCellOfTheMatrixFormForTwentyTestsIsInViewOnceItHasTheFocus) {
    constexpr int order = 20;
    MatrixBlock block;
    std::vector<std::string> names;
    std::vector<std::string> expected = {"clearButton", "closeButton", "returnButton"};
    for (int i = 1; i <= order; ++i) {
        block.at(i, i) = 1.0;
        names.push_back("Test numero " + std::to_string(i));
        for (int j = 1; j < i; ++j) expected.push_back("cell" + std::to_string(j) + "x" + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    MatrixEntryForm form(block, {order, order}, "Matrix Entry", "", "", true, nullptr, recorder);
    form.setNames(names);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the form is not open";
        expectEveryControlInViewWhenFocused(*dialog, expected, false);
        checked = true;
        dialog->findChild<QPushButton*>("returnButton")->click();
    });
    EXPECT_FALSE(form.run());
    EXPECT_TRUE(checked);
}

// Where the dialogs open: the documents folder, not the one the program was
// started from; and their columns wide enough for what they show.
class FileDialogs : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vardolen-dialog-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME"}) saved.emplace_back(variable, qgetenv(variable));
        qputenv("HOME", QByteArray::fromStdString(home));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/.config"));
    }
    void TearDown() override {
        for (const auto& [variable, value] : saved) qputenv(variable, value);
        fs::remove_all(home);
    }

    struct Seen {
        QString folder;
        std::vector<std::string> cutColumns;
    };
    // Opens the dialog with the name proposed, notes what it shows, cancels.
    Seen seen(bool save, const std::string& proposed, bool columns = false) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            seen.folder = dialog->directory().absolutePath();
            auto* files = dialog->findChild<QTreeView*>("treeView");
            auto* model = dialog->findChild<QFileSystemModel*>();
            if (columns && files != nullptr && model != nullptr) {
                const QModelIndex root = files->rootIndex();
                QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 10000);
                WindowFixture::settle();
                QHeaderView* header = files->header();
                for (int column = 1; column < header->count(); ++column) {
                    if (header->isSectionHidden(column)) continue;
                    const int needed = std::max(header->sectionSizeHint(column),
                                                static_cast<QAbstractItemView*>(files)->sizeHintForColumn(column));
                    if (header->sectionSize(column) < needed) {
                        seen.cutColumns.push_back(model->headerData(column, Qt::Horizontal).toString().toStdString());
                    }
                }
            }
            dialog->reject();
        });
        QtMessageSink sink;
        const auto chosen = save ? sink.chooseSaveFile(proposed, {"*.txt", "*"}) : sink.chooseOpenFile(proposed);
        EXPECT_FALSE(chosen.has_value());
        return seen;
    }

    std::string home;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(FileDialogs, OpenInTheUsersDocumentsWithTheirColumnsWhole) {
    const std::string documents = home + "/Documents";
    fs::create_directory(documents);
    std::ofstream(documents + "/grande.txt") << std::string(65000, 'x');
    std::ofstream(documents + "/piccolo.txt") << "x";
    const QString started = QDir::currentPath();
    ASSERT_NE(started.toStdString(), documents);

    const Seen save = seen(true, "results.txt", true);
    EXPECT_EQ(save.folder.toStdString(), documents);
    EXPECT_TRUE(save.cutColumns.empty()) << save.cutColumns.front();
    EXPECT_EQ(seen(false, "results.txt").folder.toStdString(), documents);
    // A name with its folder opens there.
    fs::create_directory(home + "/altrove");
    EXPECT_EQ(seen(true, home + "/altrove/risultati.txt").folder.toStdString(), home + "/altrove");
    // No documents folder: the home folder.
    fs::remove_all(documents);
    EXPECT_EQ(seen(true, "grafico.png").folder.toStdString(), home);
}

}  // namespace
