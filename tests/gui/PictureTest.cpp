// The picture of the most recent result: drawn where the axis says, labelled
// with the report's numbers, saved and printed from its window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>

#include "analysis/CaseCore.h"
#include "results/ui/ResultPictureWindow.h"
#include "tests/gui/WindowFixture.h"
#include "ui/Printing.h"
#include "ui/QtText.h"
#include "ui/WindowLook.h"
#include "wording/Report.h"

namespace {

// Computes the result with scoreCase and joins it to fixed Italian labels paired with placeholder
// values, so the tests choose the four numbers and, if they wish, the decimal separator.
PictureCase pictureCase(double mean, double sd, std::int32_t n, double score, const std::string& separator = ".") {
    const CaseInputs inputs{mean, sd, n, score};
    return pictureCaseFor(inputs, scoreCase(inputs), {},
                          {{"Media :", "m"}, {"DS :", "s"}, {"N :", "n"}, {"Punteggio :", "x"}}, separator);
}

QImage rendered(const PictureCase& c) {
    // QImage leaves new pixels uninitialised, so the white that the tests read has to come from
    // drawResultPicture itself, which must paint the whole ground.
    QImage image(static_cast<int>(pictureWidth), static_cast<int>(pictureHeight), QImage::Format_RGB32);
    QPainter painter(&image);
    drawResultPicture(painter, c);
    // Painting ends before the image is handed back, so no painter is still attached to pixels
    // that the caller reads.
    painter.end();
    return image;
}

// The columns of row y that hold the subject's line colour.
std::vector<int> subjectColumns(const QImage& image, int y) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        // The mask drops the alpha byte, which RGB32 keeps at 0xFF and which would spoil the
        // comparison with a 24-bit colour. The match is exact: pixels blended at the line's edge
        // don't count.
        if ((image.pixel(x, y) & 0xFFFFFF) == subjectLineRgb) columns.push_back(x);
    }
    return columns;
}

TEST(ResultPicture, TheSubjectsLineStandsWhereTheAxisMapsTheScore) {
    struct Row {
        double mean, sd;
        std::int32_t n;
        double score;
    };
    // The first rows are ordinary: 65 lies 1.5 SD above 50, 31.5 lies 1.85 below, and 100 is the
    // mean itself. The later ones push the score beyond what a fixed axis would hold.
    const Row rows[] = {
        {50, 10, 20, 65},  {50, 10, 20, 31.5}, {100, 15, 8, 100}, {50, 10, 5, 120},  // 7 SD: the axis widens
        {50, 10, 20, 550}, {50, 10, 20, -450},                                       // 50 SD: the axis is cut
        {0, 0.001, 3, 50},                                                           // 50 000 SD
    };
    const QRectF curve = pictureCurveArea();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.score);
        const PictureCase c = pictureCase(row.mean, row.sd, row.n, row.score);
        const QImage image = rendered(c);
        // One row of pixels, half way up the curve's area, is enough to find a vertical line.
        const std::vector<int> columns = subjectColumns(image, static_cast<int>(curve.center().y()));
        ASSERT_FALSE(columns.empty()) << "no subject's line";
        // The expected place comes from ScoreAxis, where fraction gives the score's share of the
        // area's width. Drawing and axis must agree, whether the axis is plain, widened or cut.
        const double expected = curve.left() + ScoreAxis(c).fraction(row.score) * curve.width();
        // The middle of the coloured columns is compared, so the line's thickness doesn't shift
        // the result. The 1.5 pixels leave room for rounding.
        EXPECT_NEAR((columns.front() + columns.back()) / 2.0, expected, 1.5);
        // A difference of 2 means at most three columns from first to last, so a second line in
        // the same colour elsewhere in the row would fail here.
        EXPECT_LE(columns.back() - columns.front(), 2);
        // Even a score 50 000 SD away must have its line inside the curve's area, not beyond its
        // edge.
        EXPECT_GE(columns.front(), curve.left());
        EXPECT_LE(columns.back(), curve.right());
    }
}

TEST(ResultPicture, TheShadedAreaEndsAtTheSubjectsLine) {
    const PictureCase c = pictureCase(50, 10, 20, 65);
    const QImage image = rendered(c);
    const QRectF curve = pictureCurveArea();
    // Rounded to a whole column, because the checks below read single pixels at set distances from
    // it.
    const int line = static_cast<int>(std::lround(curve.left() + ScoreAxis(c).fraction(65) * curve.width()));
    // Four pixels above the bottom is low enough to be under the curve near the score, yet clear
    // of the base line.
    const int y = static_cast<int>(curve.bottom()) - 4;
    // Compared for equality below, so a change of the drawing's fill colour needs the same change
    // here.
    const QColor shade(160, 190, 230);
    // Four pixels to either side step over the line itself and test that the colour changes right
    // there; sixty test that it goes on beyond the edge.
    EXPECT_EQ(QColor(image.pixel(line - 4, y)), shade);
    EXPECT_EQ(QColor(image.pixel(line - 60, y)), shade);
    EXPECT_EQ(QColor(image.pixel(line + 4, y)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(line + 60, y)), QColor(Qt::white));
}

TEST(ResultPicture, TheCurveSaysWhichDistributionItIs) {
    // The degrees of freedom are n - 1, so 20 gives 19. The search runs over the raw SVG, so the
    // sentence must be written as text and in one piece: split between elements, it would not be
    // found.
    EXPECT_NE(pictureFile(pictureCase(50, 10, 20, 65), PictureFormat::Svg)
                  .find("Distribuzione stimata dei punteggi nella popolazione (t di Student con 19 gradi di libertà)"),
              std::string::npos);
}

std::string svgOf(const PictureCase& c) { return pictureFile(c, PictureFormat::Svg); }

// WCAG's contrast of two colours, from their relative luminances.
double contrast(QRgb a, QRgb b) {
    // Each channel is scaled to 0..1, made linear and weighted, green most. White gives 1 and
    // black 0.
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            // The straight segment serves the darkest channels, up to 10 of 255 (10 / 255 =
            // 0.0392); from 11 the power curve takes over.
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger luminance first makes the order of the arguments irrelevant and the result
    // at least 1. Black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text of the picture, the notes in small print included, reaches
// 4.5:1 against the white ground where its strokes are darkest.
TEST(ResultPicture, EveryTextStandsOutFromTheWhiteGround) {
    // An ordinary score, one so far out that the axis is cut, and a sample of three with a score 2
    // SD below the mean, so that different layouts and notes are tried.
    for (const PictureCase& c :
         {pictureCase(50, 10, 20, 65), pictureCase(50, 10, 20, 550), pictureCase(100, 15, 3, 70)}) {
        const QImage image = rendered(c);
        for (const SceneItem& item : pictureScene(c).items) {
            const auto* text = std::get_if<SceneText>(&item);
            if (text == nullptr) continue;
            // The box is widened to whole pixels, then cut to the image, since pixel() must not be
            // asked for a point outside it.
            const QRect box = QRectF(text->box.left, text->box.top, text->box.width, text->box.height).toAlignedRect() &
                              image.rect();
            // Starting from white makes a text that was never drawn fail too: an empty box leaves
            // white on white, a contrast of 1.
            QRgb darkest = qRgb(255, 255, 255);
            // QRect's bottom() and right() are the last row and column inside the box, hence the
            // <= in both loops.
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (qGray(image.pixel(x, y)) < qGray(darkest)) darkest = image.pixel(x, y);
                }
            }
            EXPECT_GE(contrast(darkest, qRgb(255, 255, 255)), 4.5) << text->text;
        }
    }
}

// Comparisons of two tests: each verdict, a high-is-deficit test, both
// scores far out.
std::vector<PairPictureCase> pairPictures(const std::string& separator) {
    // The fifth row is the one far out: -200 is 25 deviations below 50, and 400 about 28 above 60.
    // Rows without the two flags at the end take their defaults.
    const PairInputs inputs[] = {
        {20, 50, 10, 100, 15, 0.6, 25, 98},
        {20, 50, 10, 50, 10, 0.5, 0, 28},
        {20, 50, 10, 50, 10, 0.5, 48, 51},
        {20, 400, 80, 50, 10, 0.5, 800, 49, true, false},
        {15, 50, 10, 60, 12, 0.3, -200, 400},
        {3, 50, 10, 50, 10, 0.5, 28, 47},
        {40, 30, 5, 20, 4, -0.2, 29, 31, true, true},
    };
    std::vector<PairPictureCase> pictures;
    for (const PairInputs& in : inputs) {
        // Apart from n, the field values are the same for every row and don't match its numbers:
        // they are texts with signs and decimals, there to take up room, while the verdict comes
        // from scorePair.
        const std::vector<ReportField> fields = {{"", std::to_string(in.n)},
                                                 {"", "400.5"},
                                                 {"", "80.25"},
                                                 {"", "-12.5"},
                                                 {"", "10.75"},
                                                 {"", "-.35"},
                                                 {"", "-200.5"},
                                                 {"", "400.25"}};
        pictures.push_back(pairPictureCaseFor(scorePair(in), {"Paziente con un nome piuttosto lungo, 12 anni"}, fields,
                                              separator));
    }
    return pictures;
}

TEST(PairPictureDrawn, EveryTextStandsOutAndFitsItsPlace) {
    for (const PairPictureCase& c : pairPictures(",")) {
        // The steps of rendered() are repeated here because that helper takes a PictureCase, not a
        // PairPictureCase.
        QImage image(static_cast<int>(pictureWidth), static_cast<int>(pictureHeight), QImage::Format_RGB32);
        QPainter painter(&image);
        drawResultPicture(painter, c);
        painter.end();
        for (const SceneItem& item : pairPictureScene(c).items) {
            const auto* text = std::get_if<SceneText>(&item);
            if (text == nullptr) continue;
            // As wide as the desktop draws it, within its box.
            const double width = QFontMetricsF(interfaceFont(static_cast<int>(text->pixels), text->bold))
                                     .horizontalAdvance(fromUtf8(text->text));
            // A text marked elide is exempt, because it may be longer than its box and be
            // shortened when drawn. The others have no such way out and must fit whole.
            if (!text->elide) EXPECT_LE(width, text->box.width) << text->text;
            const QRect box = QRectF(text->box.left, text->box.top, text->box.width, text->box.height).toAlignedRect() &
                              image.rect();
            QRgb darkest = qRgb(255, 255, 255);
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (qGray(image.pixel(x, y)) < qGray(darkest)) darkest = image.pixel(x, y);
                }
            }
            EXPECT_GE(contrast(darkest, qRgb(255, 255, 255)), 4.5) << text->text;
        }
    }
}

// Runs pdftotext, whose "-" sends the text to standard output, and gathers it until fread returns
// 0. If the tool can't be started the result is empty, so a caller's search for a sentence fails
// and doesn't pass by accident.
std::string pdfText(const std::string& path) {
    std::string out;
    if (FILE* pipe = ::popen(("pdftotext '" + path + "' -").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST(ResultPicture, PrintedThroughTheSamePathAsTheResults) {
    const std::string svg = svgOf(pictureCase(50, 10, 20, 65));
    // A name of this run's own: suites of other builds may print at the same time.
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("vardolen-picture-print-" + std::to_string(::getpid()) + ".pdf"))
                                .string();
    {
        // The inner block destroys the printer before the PDF is read, so the file is complete and
        // closed when pdftoppm opens it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printPicture(printer, QByteArray::fromStdString(svg));
    }
    // The printed page, rasterised, shows the subject's red line.
    const std::string png = pdf + "-page";
    // With -singlefile the tool adds ".png" to the given name and no page number, which is why the
    // image is loaded from png + ".png".
    ASSERT_EQ(std::system(("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor colour = page.pixelColor(x, y);
            // Ranges replace the exact line colour here: at 50 dots per inch a thin line is
            // blended with what is beside it. Each matching pixel adds 1.
            red += colour.red() > 150 && colour.green() < 80 && colour.blue() < 80;
        }
    }
    EXPECT_GT(red, 20) << "no subject's line on the printed page";
    // The files are removed before the printer check, because GTEST_SKIP leaves the test at once.
    std::filesystem::remove(pdf);
    std::filesystem::remove(png + ".png");
    // With a default printer the call below would send a real page to it, so the error case can be
    // tried only where there is none.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    try {
        printPictureOnDefaultPrinter(QByteArray::fromStdString(svg));
        ADD_FAILURE() << "printed without a printer";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "There is no default printer currently selected");
    }
}

// Adds the steps shared by the window tests. A computation has to come before chooseShowPicture,
// whose menu item is disabled until then, and the picture window has to exist before
// clickPictureButton looks for a button in it.
class PictureWindow : public WindowFixture {
protected:
    // Opens "Grafico" on the results window's menu bar with the mouse and
    // picks its item with the keyboard, as a user does.
    void chooseShowPicture() {
        QMenuBar* bar = results->menuBar();
        QAction* graph = nullptr;
        for (QAction* action : bar->actions()) {
            if (action->text() == "&Grafico") graph = action;
        }
        // A failed ASSERT in a helper leaves the helper, not the test that called it, so several
        // tests check pictureWindow() again afterwards.
        ASSERT_NE(graph, nullptr);
        // A window just shown ignores the mouse for a double-click interval.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // actionGeometry is in the bar's own coordinates, which is what mouseClick expects for
        // that widget.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(graph).center());
        settle();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "the menu did not open";
        // Down moves to the menu's first entry and Return triggers it, so the picture's item has
        // to stay first in "Grafico".
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        settle();
    }
    // Looks through the menus without opening them, so a test can read the item's state. The text
    // is compared with its "&" mnemonic; with no match the result is null.
    QAction* showPictureItem() const {
        for (QMenu* menu : results->menuBar()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (action->text() == "&Mostra grafico dell'ultimo soggetto") return action;
            }
        }
        return nullptr;
    }
    // Finds the button by its object name, not its label, and lets the events settle so that the
    // effects can be checked on return.
    void clickPictureButton(const char* name) {
        QPushButton* button = results->pictureWindow()->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // The file names that the save dialogs proposed, in the order in which they opened; other
    // recorded messages are passed over.
    std::vector<std::string> proposals() const {
        std::vector<std::string> names;
        for (const auto& m : recorder.messages) {
            if (m.kind == MessageRecorder::Kind::SaveDialog) names.push_back(m.text);
        }
        return names;
    }
};

TEST_F(PictureWindow, TheItemWaitsForAComputationAndShowsTheLastOne) {
    start();
    results->show();
    ASSERT_NE(showPictureItem(), nullptr);
    EXPECT_FALSE(showPictureItem()->isEnabled());
    typeAll("50", "10", "20", "65");
    compute();
    EXPECT_TRUE(showPictureItem()->isEnabled());
    // Goes back to the worksheet for a second subject. Field 4 is emptied first, so that "70"
    // replaces the old score and isn't added to it.
    results->onReturnClicked();
    worksheet->field(4)->clear();
    type(4, "70");
    compute();
    chooseShowPicture();
    ResultPictureWindow* picture = results->pictureWindow();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->windowTitle().toStdString(), "Grafico dell'ultimo soggetto");
    // 70, not 65: the picture follows the latest computation.
    EXPECT_EQ(picture->pictureCase().score, 70);
}

TEST_F(PictureWindow, SavedAsPngSvgAndPdfThatOpenAndPrinted) {
    start();
    typeAll("50", "10", "20", "65");
    compute();
    chooseShowPicture();
    ASSERT_NE(results->pictureWindow(), nullptr);
    const std::filesystem::path base(folder);
    // The answer is set before the click, because the save dialog opens and is answered while the
    // click is handled.
    recorder.answerFile((base / "a.png").string());
    clickPictureButton("saveButton");
    // The capitals are deliberate input: the type must be recognised whatever the case of the
    // extension, and the name kept as given.
    recorder.answerFile((base / "b.SVG").string());
    clickPictureButton("saveButton");
    recorder.answerFile((base / "c.pdf").string());
    clickPictureButton("saveButton");
    recorder.answerFile((base / "d").string());  // no type: PNG
    clickPictureButton("saveButton");
    // The first proposal is the default name; each later one is the file chosen just before. Four
    // saves give four proposals, so the fourth shows "c.pdf" and the name "d" isn't seen here.
    EXPECT_EQ(proposals(), std::vector<std::string>({"grafico.png", (base / "a.png").string(),
                                                     (base / "b.SVG").string(), (base / "c.pdf").string()}));

    QImage png;
    EXPECT_TRUE(png.load(QString::fromStdString((base / "a.png").string())));
    EXPECT_EQ(png.size(), QSize(1800, 1200));
    // The file is looked for as "d.png": a name without a type gets the extension added as well as
    // the PNG format.
    EXPECT_TRUE(QImage(QString::fromStdString((base / "d.png").string())).width() == 1800);
    QSvgRenderer svg(QString::fromStdString((base / "b.SVG").string()));
    EXPECT_TRUE(svg.isValid());
    const std::string text = pdfText((base / "c.pdf").string());
    // Finding the sentence with pdftotext shows that the PDF holds real text, not just an image of
    // it.
    EXPECT_NE(text.find("92.02% della popolazione ha un punteggio inferiore"), std::string::npos) << text;

    // The earlier saves left their messages; without clearing them, index 0 would not be the print
    // request.
    recorder.messages.clear();
    clickPictureButton("printButton");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MessageRecorder::Kind::PrintPicture);
    EXPECT_NE(recorder.messages[0].text.find("92.02% della popolazione"), std::string::npos);
}

TEST_F(PictureWindow, AFailedSaveSaysWhyAndWritesNothing) {
    start();
    typeAll("50", "10", "20", "65");
    compute();
    chooseShowPicture();
    // The folder "missing" is not created, so the file can't be opened for writing.
    const std::string target = (std::filesystem::path(folder) / "missing" / "x.png").string();
    recorder.answerFile(target);
    recorder.messages.clear();
    clickPictureButton("saveButton");
    ASSERT_EQ(recorder.messages.size(), 2u);  // the dialog, then the error
    EXPECT_EQ(recorder.messages[1].kind, MessageRecorder::Kind::Error);
    // rfind with position 0 tests that the message starts with this text. The reason after the
    // colon comes from the failure and is left unchecked.
    EXPECT_EQ(recorder.messages[1].text.rfind("Impossibile scrivere il file " + target + ": ", 0), 0u)
        << recorder.messages[1].text;
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(PictureWindow, OpensWithChiudiFocusedAndFitsTheScreen) {
    start();
    typeAll("50", "10", "20", "65");
    compute();
    chooseShowPicture();
    ResultPictureWindow* picture = results->pictureWindow();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), picture->findChild<QPushButton*>("closeButton"));
    clickPictureButton("printButton");  // the focus moves to "Stampa"
    // The same pointer is used again below, so closing must hide the window and not delete it, and
    // the second opening must show that same window with its focus set anew.
    picture->close();
    settle();
    chooseShowPicture();
    EXPECT_EQ(QApplication::focusWidget(), picture->findChild<QPushButton*>("closeButton"))
        << "Enter would print again";
    // Resizable, and no larger than the screen's available area.
    EXPECT_LT(picture->minimumWidth(), picture->maximumWidth());
    const QRect room = picture->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, which must fit in the available area too.
    EXPECT_LE(picture->frameGeometry().width(), room.width());
    EXPECT_LE(picture->frameGeometry().height(), room.height());
}

// The height of the first run of dark rows from the top of image: the
// title's letters.
int titleInkHeight(const QImage& image) {
    // -1 means that no dark row has been met yet. If rows 20 to 31 are dark, first is 20, the loop
    // stops at 32 and the height is 12; an image with no such run gives 0.
    int first = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        // The scan of a row stops at its first pixel darker than 96, since one is enough to count
        // the row as inked.
        for (int x = 0; x < image.width() && !dark; ++x) dark = qGray(image.pixel(x, y)) < 96;
        if (dark && first < 0) first = y;
        if (!dark && first >= 0) return y - first;
    }
    return 0;
}

// Drawn smaller than its own size in its window (a small screen, a large
// scale factor), the picture keeps its texts near their own size: drawn
// in proportion they would be 0.7 of it.
TEST_F(PictureWindow, DrawnSmallItKeepsItsTextsNearTheirSize) {
    start();
    typeAll("50", "10", "20", "65");
    compute();
    chooseShowPicture();
    ResultPictureWindow* picture = results->pictureWindow();
    ASSERT_NE(picture, nullptr);
    QWidget* view = picture->findChild<QWidget*>("pictureView");
    ASSERT_NE(view, nullptr);
    // Taking the view's size from the window's leaves what the buttons and margins need; adding
    // 630 by 420 then gives the view about that size.
    picture->resize(picture->size() - view->size() + QSize(630, 420));
    settle();
    // The smaller ratio counts, as the picture has to fit in both directions.
    const double scale = std::min(view->width() / pictureWidth, view->height() / pictureHeight);
    // These bounds confirm that the window took the new size; at full size the comparison below
    // would prove nothing.
    ASSERT_GE(scale, 0.65);
    ASSERT_LE(scale, 0.75);
    const int full = titleInkHeight(rendered(picture->pictureCase()));
    const int small = titleInkHeight(view->grab().toImage());
    // Makes sure that the title was found and is tall enough for a ratio of whole pixels to mean
    // something.
    ASSERT_GT(full, 8);
    // With a full height of 12 the limit is 10.2, while letters shrunk in proportion to 0.7 would
    // be about 8 and fail.
    EXPECT_GE(small, 0.85 * full) << "drawn at " << scale << " of its size";
}

TEST_F(PictureWindow, TheMenusOpenFromTheKeyboard) {
    start();
    typeAll("50", "10", "20", "65");
    compute();
    ASSERT_TRUE(results->isVisible());
    results->activateWindow();
    settle();
    // F10: the first menu, "Opzioni di stampa...".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    settle();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "F10 opened no menu";
    EXPECT_EQ(static_cast<QMenu*>(popup)->title(), "&Opzioni di stampa...");
    QTest::keyClick(popup, Qt::Key_Escape);
    // One Escape closes the menu but can leave the keyboard with the menu bar. The second goes to
    // a popup if one is still open, otherwise to the window, so that Alt+G starts afresh.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : results.get(),
                    Qt::Key_Escape);
    settle();
    // Alt+G, then M: the picture.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    settle();
    popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "Alt+G opened no menu";
    EXPECT_EQ(static_cast<QMenu*>(popup)->title(), "&Grafico");
    // Inside an open menu the mnemonic of "&Mostra" works without Alt.
    QTest::keyClick(popup, Qt::Key_M);
    settle();
    ASSERT_NE(results->pictureWindow(), nullptr);
    EXPECT_TRUE(results->pictureWindow()->isVisible());
}

}  // namespace
